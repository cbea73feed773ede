// Copyright Quorvane. All rights reserved.
// The temporal kernels of the noise build on an HD level (1920 x 1080) on the CPU device
// with all cores (mode 0), queued as the temporal step queues them: the pixel combine over
// the current level and six neighbours, and the 3-frame combines of edge and orientation
// maps, one launch row per map pixel, on all cores and on one thread (mode 1); the colour
// vote, which no step queues, shows the vote on all three channels. Both write over the
// current frame's image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/noise/noise_kernel_names.h"
#include "kernels/noise/temporal_args.h"

namespace parallelsdk {
namespace {

using bench::laidOutImage;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Deterministic, non-constant bytes, each taken modulo `modulus` (9 gives orientation
// codes 0 .. 8).
void fillPattern(xImage& image, std::uint32_t seed, std::uint32_t modulus = 256) {
  std::vector<std::uint8_t> bytes(storageBytes(image.desc(), image.desc().height));
  std::uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>((x >> 24) % modulus);
  }
  image.write(bytes.data(), bytes.size());
}

// Items processed and per_pixel, the time per level pixel of each iteration.
void countLevelPixels(benchmark::State& state) {
  const double pixels = static_cast<double>(state.iterations()) * kWidth * kHeight;
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
  state.counters["per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CombineSources7(benchmark::State& state) {
  auto device = std::make_shared<xCPUDevice>(0);
  std::vector<std::shared_ptr<xImage>> levels;
  for (std::uint32_t k = 0; k < 7; ++k) {
    levels.push_back(laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC));
    fillPattern(*levels.back(), 17 + k);
  }
  auto edges = laidOutImage(*device, kWidth, kHeight, 4);
  fillPattern(*edges, 5);
  mz::CombineSourcesSettings settings{};
  settings.level = 2;
  settings.scale = 32;
  settings.pairWeight[0] = 1.0f;
  settings.pairWeight[1] = 0.5f;
  auto kernel = device->createKernel();
  for (auto _ : state) {
    xKernelCall& call = kernel->call(mz::kernels::kCombineSources7Name);
    for (const auto& level : levels) call.argImage(level, true);
    call.argImage(edges, true).argImage(levels[0], false).argBytes(settings);
    call.rows = kHeight;
    call.columns = kWidth;
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countLevelPixels(state);
}

void combineMaps3(benchmark::State& state, std::string_view name, std::uint32_t modulus) {
  auto device = std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(0)));
  std::vector<std::shared_ptr<xImage>> maps;
  for (std::uint32_t k = 0; k < 3; ++k) {
    maps.push_back(laidOutImage(*device, kWidth, kHeight, 4));
    fillPattern(*maps.back(), 3 + k, modulus);
  }
  auto kernel = device->createKernel();
  for (auto _ : state) {
    xKernelCall& call = kernel->call(name);
    for (const auto& map : maps) call.argImage(map, true);
    call.argImage(maps[0], false);
    call.rows = kHeight * (maps[0]->desc().pitch / 4);
    call.columns = 1;
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countLevelPixels(state);
}

void BM_CombineEdgeMedian3(benchmark::State& state) {
  combineMaps3(state, mz::kernels::kCombineEdgesMean3Name, 256);
}
void BM_CombineOrientationVote3(benchmark::State& state) {
  combineMaps3(state, mz::kernels::kCombineEdgesMedian3Name, 9);
}
void BM_CombineColourEdges3(benchmark::State& state) {
  combineMaps3(state, mz::kernels::kCombineEdgesMean3ColorName, 256);
}
void BM_CombineColourOrientations3(benchmark::State& state) {
  combineMaps3(state, mz::kernels::kCombineEdgesMedian3ColorName, 9);
}

BENCHMARK(BM_CombineSources7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CombineEdgeMedian3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CombineOrientationVote3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CombineColourEdges3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CombineColourOrientations3)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace parallelsdk
