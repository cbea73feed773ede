// Copyright Quorvane. All rights reserved.
// The noise analysis and smoothing of a full-HD level on the CPU device, all cores
// (mode 0) and one thread (mode 1): the colour and luma-only edge detectors, the
// orientation kernel with every pixel on an edge, the colour orientation correction over
// codes 1 .. 8 (every pixel votes), the directional smoothing with a code in every
// channel, and the edge-strength blur. per_pixel is the time per pixel of the 1920 x 1080 level.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/noise_kernel_names.h"
#include "kernels/noise/noise_map_pixels.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {
namespace {

using parallelsdk::xBuffer;
using parallelsdk::xCPUDevice;
using parallelsdk::xImage;
using parallelsdk::bench::laidOutImage;
using parallelsdk::bench::queuePass;

// All images, fills and launch sizes share these dimensions, so one iteration covers 2073600
// pixels.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Seeded bytes through a linear congruential generator, so no run works on zeros only.
class Pattern {
 public:
  // The state wraps modulo 2^32. The low 8 bits are dropped because they repeat with short periods
  // in such a generator, which leaves a 24-bit value; the first one is 342300. The fixed seed
  // makes every run work on the same data.
  std::uint32_t next() {
    _x = _x * 1664525u + 1013904223u;
    return _x >> 8;
  }

 private:
  std::uint32_t _x = 12345;
};

// A frame-like luma ramp with noise of a few hundred codes, colour around 0.
void fillYcc(xImage& image) {
  Pattern p;
  // The row stride is the pitch in 8-byte pixels, which may exceed kWidth; any padding pixels keep
  // their initial value.
  std::vector<parallelsdk::kernels::YccPixel> pixels(image.desc().pitch / 8 * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Each draw lies in -300 .. 299. The luma passed on therefore runs from at least 3700 at the
      // top left to at most 64259 at the bottom right, where the ramp reaches 4000 + 20 * 2998 =
      // 63960.
      const auto noise = [&p] { return static_cast<std::int32_t>(p.next() % 600) - 300; };
      pixels[static_cast<std::size_t>(y) * (image.desc().pitch / 8) + x] =
          parallelsdk::kernels::packYcc(4000 + 20 * (x + y) + noise(), noise(), noise(), 0x7FFF);
    }
  }
  image.write(pixels.data(), pixels.size() * sizeof(pixels[0]));
}

// Map bytes in [low, low + span).
void fillMap(xImage& image, std::uint32_t low, std::uint32_t span) {
  // The span must not be 0, as it is a divisor, and low + span must stay within 256 or the bytes
  // wrap. With low 2 and span 200 the first draw, 342300, gives 100 and so the byte 102.
  Pattern p;
  std::vector<MapPixel> pixels(image.desc().pitch / 4 * kHeight);
  // This loop covers row padding as well, so unlike fillYcc it needs no row and column arithmetic.
  for (auto& m : pixels) {
    for (int c = 0; c < 3; ++c) m.c[c] = static_cast<std::uint8_t>(low + p.next() % span);
    m.c[3] = 0;
  }
  image.write(pixels.data(), pixels.size() * sizeof(pixels[0]));
}

// The images, table and device that one benchmark works on. The device is declared first, so it
// exists before the constructor lays out images on it and is released after the level's own
// references to them.
struct Level {
  std::shared_ptr<xCPUDevice> device;
  std::shared_ptr<xImage> ycc;
  std::shared_ptr<xImage> result;
  std::shared_ptr<xImage> edges;
  std::shared_ptr<xImage> second;
  std::shared_ptr<xImage> orientation;
  std::shared_ptr<xBuffer> table;

  explicit Level(std::int32_t mode) : device(std::make_shared<xCPUDevice>(mode)) {
    ycc = laidOutImage(*device, kWidth, kHeight, 8, parallelsdk::kFormatYCC);
    result = laidOutImage(*device, kWidth, kHeight, 8, parallelsdk::kFormatYCC);
    edges = laidOutImage(*device, kWidth, kHeight, 4);
    second = laidOutImage(*device, kWidth, kHeight, 4);
    orientation = laidOutImage(*device, kWidth, kHeight, 4);
    // Only the images that serve as kernel inputs are filled; result and second just receive
    // output.
    fillYcc(*ycc);
    fillMap(*edges, 2, 200);
    // Codes run from 1 to 8 and never 0, so no pixel drops out of the work for lack of a
    // direction.
    fillMap(*orientation, 1, 8);
    // Every table entry is the same, so the thresholds a kernel looks up do not depend on the
    // pixel's brightness.
    std::vector<NoiseLevelEntry> entries(kNoiseTableEntries, NoiseLevelEntry{250, 120, 120, 0});
    table = device->createBuffer(entries.data(), kNoiseTableBytes);
  }
};

// Called after the timed loop, when the iteration count is final.
void countPixels(benchmark::State& state) {
  const double pixels = static_cast<double>(state.iterations()) * kWidth * kHeight;
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  // The rate of pixels per second is inverted into seconds per pixel: an iteration of 2.0736 ms
  // shows as 1 ns.
  state.counters["per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The shared body of both detector benchmarks, whose kernels take the same arguments in the same
// order; only the queued name differs.
void edgeDetector(benchmark::State& state, std::string_view name) {
  // Each benchmark builds its own level outside the timed loop. The detector writes over the
  // filled edge map, and a shared level would pass that change on to the other benchmarks.
  Level level(static_cast<std::int32_t>(state.range(0)));
  auto kernel = level.device->createKernel();
  for (auto _ : state) {
    // The call is queued afresh before every execute, so the measured time includes queueing.
    // queuePass takes the height before the width.
    queuePass(*kernel, name, level.ycc, level.edges, kHeight, kWidth)
        .argImage(level.second, false)
        .argBuffer(level.table, true)
        .argBytes(EdgeDetectorSettings{3, 1, 1, 1});
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countPixels(state);
}

void BM_EdgeDetector(benchmark::State& state) { edgeDetector(state, kEdgeDetectorName); }
void BM_EdgeDetectorFast(benchmark::State& state) { edgeDetector(state, kEdgeDetectorFastName); }

void BM_Gradient(benchmark::State& state) {
  Level level(static_cast<std::int32_t>(state.range(0)));
  auto kernel = level.device->createKernel();
  for (auto _ : state) {
    // This call has two input images ahead of its output and is built by hand, so the launch size
    // must be set on it before execute.
    auto& call = kernel->call(kGradientName)
                     .argImage(level.ycc, true)
                     .argImage(level.edges, true)
                     .argImage(level.orientation, false)
                     .argBytes(GradientSettings{3, 1});
    call.rows = kHeight;
    call.columns = kWidth;
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countPixels(state);
}

void BM_GradientCorrection(benchmark::State& state) {
  Level level(static_cast<std::int32_t>(state.range(0)));
  auto kernel = level.device->createKernel();
  for (auto _ : state) {
    // The result goes to second, not back into orientation, so every iteration corrects the same
    // codes.
    queuePass(*kernel, kGradientCorrectionName, level.orientation, level.second, kHeight, kWidth)
        .argBytes(GradientSettings{3, 1});
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countPixels(state);
}

void BM_SmoothEdges(benchmark::State& state) {
  Level level(static_cast<std::int32_t>(state.range(0)));
  auto kernel = level.device->createKernel();
  for (auto _ : state) {
    // Writing to result keeps ycc unsmoothed, so later iterations don't work on an ever softer
    // picture.
    queuePass(*kernel, kSmoothEdgesName, level.ycc, level.result, kHeight, kWidth)
        .argImage(level.orientation, true)
        .argBuffer(level.table, true)
        .argBytes(SmoothEdgesSettings{0, 3, 1});
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countPixels(state);
}

void BM_BlurEdges(benchmark::State& state) {
  Level level(static_cast<std::int32_t>(state.range(0)));
  auto kernel = level.device->createKernel();
  for (auto _ : state) {
    // The blur takes no settings or table, just the edge map and a separate target that leaves its
    // input unchanged.
    queuePass(*kernel, kBlurEdgesName, level.edges, level.second, kHeight, kWidth);
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countPixels(state);
}

// The argument reaches the benchmark as state.range(0) and becomes the device mode. Real time is
// used because the main thread's CPU time would leave out the work of the device's other threads.
BENCHMARK(BM_EdgeDetector)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EdgeDetectorFast)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gradient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GradientCorrection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmoothEdges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BlurEdges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mz::kernels
