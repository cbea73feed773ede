// Copyright Quorvane. All rights reserved.
// The noise level combine of a UHD frame, as the CPU fallback path queues it: at the base
// level into the host's output, RGBA 8-bit and RGBA float, with the default filter amounts
// (114), no preview, ungraded and (8-bit) through an identity Light curve; and above the
// base level into the working values. On the CPU device with all cores (mode 0) and on the
// calling thread alone (mode 1), where the time is the kernel's CPU time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/noise/compose_args.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/noise_kernel_names.h"
#include "runner/kernel_name.h"

namespace parallelsdk {
namespace {

using bench::countFramePixels;
using bench::kHeight;
using bench::kWidth;
using bench::laidOutImage;

// Deterministic, non-constant bytes: every edge-weight branch and both luma signs occur.
void fillPattern(xImage& image, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(storageBytes(image.desc(), image.desc().height));
  std::uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  image.write(bytes.data(), bytes.size());
}

std::shared_ptr<xBuffer> bufferOf(xDevice& device, const void* bytes, std::uint64_t size) {
  return std::shared_ptr<xBuffer>(device.createBuffer(bytes, size));
}

struct LevelLaunch {
  std::shared_ptr<xCPUDevice> device;
  std::shared_ptr<xImage> source = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  std::shared_ptr<xImage> sourceCoarse = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  std::shared_ptr<xImage> smoothed = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  std::shared_ptr<xImage> resultCoarse = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  std::shared_ptr<xImage> weights = laidOutImage(*device, kWidth, kHeight, 4, 0);
  std::shared_ptr<xImage> output;
  std::shared_ptr<xBuffer> table;
  std::shared_ptr<xBuffer> curve;
  mz::NoiseComposeSettings settings{};

  LevelLaunch(const benchmark::State& state, int outputPixelSize, int outputFormat)
      : device(std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(0)))),
        output(laidOutImage(*device, kWidth, kHeight, outputPixelSize, outputFormat)) {
    fillPattern(*source, 1);
    fillPattern(*sourceCoarse, 2);
    fillPattern(*smoothed, 3);
    fillPattern(*resultCoarse, 4);
    fillPattern(*weights, 5);
    std::vector<mz::NoiseLevelEntry> strengths(mz::kNoiseTableEntries);
    for (std::size_t i = 0; i < strengths.size(); ++i) {
      const auto s = static_cast<std::int32_t>(96 + i % 64);
      strengths[i] = mz::NoiseLevelEntry{s, s + 8, s + 16, 0};
    }
    table = bufferOf(*device, strengths.data(), mz::kNoiseTableBytes);
    std::vector<std::int32_t> identity(65536);
    for (std::int32_t i = 0; i < 65536; ++i) identity[i] = i;
    curve = bufferOf(*device, identity.data(), identity.size() * sizeof(std::int32_t));
    settings.lumaFilter = 114;
    settings.colorFilter = 114;
    settings.redGain = 1.0f;
    settings.blueGain = 1.0f;
  }

  void queue(xKernel& kernel, const std::string& name) const {
    xKernelCall& call = kernel.call(name)
                            .argImage(source, true)
                            .argImage(sourceCoarse, true)
                            .argImage(smoothed, true)
                            .argImage(resultCoarse, true)
                            .argImage(output, false)
                            .argImage(weights, true)
                            .argBuffer(table, true)
                            .argBuffer(curve, true)
                            .argBytes(settings);
    call.rows = kHeight;
    call.columns = kWidth;
  }
};

// Light 1 grades through the identity curve: the same output, the grading's work.
struct Launch {
  int outputPixelSize;
  int outputFormat = kFormatRGBA;
  std::int32_t level = 0;
  std::int32_t light = 0;
};

void combineLevel(benchmark::State& state, const Launch& l) {
  LevelLaunch launch(state, l.outputPixelSize, l.outputFormat);
  launch.settings.level = l.level;
  launch.settings.light = l.light;
  const std::string name =
      filter::kernelName(mz::kernels::kCombineLevelsPrefix, launch.output->desc());
  auto kernel = launch.device->createKernel();
  for (auto _ : state) {
    launch.queue(*kernel, name);
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countFramePixels(state);
}

void BM_CombineLevelsBaseRgba8(benchmark::State& state) { combineLevel(state, {4}); }
void BM_CombineLevelsBaseRgba8Graded(benchmark::State& state) {
  combineLevel(state, {4, kFormatRGBA, 0, 1});
}
void BM_CombineLevelsBaseRgbaFloat(benchmark::State& state) { combineLevel(state, {16}); }
void BM_CombineLevelsAboveBase(benchmark::State& state) {
  combineLevel(state, {8, kFormatYCC, 1});
}

// The argument is the device mode: 0 all cores, 1 the calling thread.
BENCHMARK(BM_CombineLevelsBaseRgba8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CombineLevelsBaseRgba8Graded)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CombineLevelsBaseRgbaFloat)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_CombineLevelsAboveBase)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace parallelsdk
