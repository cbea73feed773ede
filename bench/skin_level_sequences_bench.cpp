// Copyright Quorvane. All rights reserved.
// The skin level sequences on a full-HD frame on the CPU device with all cores (mode 0):
// the three sequences of one output frame (edges, smoothing with the bilateral grid and
// recombination, level 1 with sharpening and the enlargements to full size), and the
// bilateral grid alone on the levels a full-HD run filters with it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench_support.h"
#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "runner/skin/bilateral_grid_sequence.h"
#include "runner/skin/level_sequences.h"

namespace vl {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;
using parallelsdk::xKernel;
using parallelsdk::bench::countPixels;

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;
constexpr LevelPlan kPlan{8, 0};

SkinParameterRecord retouch() {
  SkinParameterRecord s;
  s.fineDetails = 25;
  s.strength = 75;
  s.smoothing = 60;
  s.uniformity = 2047;
  s.portraitLevel = 96;
  s.sharpness = 40;
  return s;
}

// The contexts of a full-HD 8-bit RGBA frame of seeded noise around a ramp, converted
// into its pyramid once.
struct LevelBench {
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
  std::vector<std::uint8_t> pixels;
  FrameContext frame;
  RunContext run;
  SkinParameterRecord settings = retouch();
  SkinLevelTable table = buildLevelTable(settings);
  bool ready = false;

  LevelBench() {
    xImageDesc desc;
    desc.width = kWidth;
    desc.height = kHeight;
    desc.pitch = kWidth * 4;
    desc.pixelSize = 4;
    desc.format = parallelsdk::kFormatRGBA;
    pixels.resize(static_cast<std::size_t>(desc.pitch) * kHeight);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const int ramp = static_cast<int>((i / 4) % kWidth) * 200 / kWidth + 30;
      pixels[i] =
          static_cast<std::uint8_t>(i % 4 == 3 ? 255 : std::clamp(ramp + noise(random), 0, 255));
    }
    filter::FrameSource source;
    source.valid = 1;
    source.desc = desc;
    source.pixels = pixels.data();
    source.deviceMemory = 1;
    const std::unique_ptr<xKernel> queue = device->createKernel();
    ready = frame.allocate(device, desc, desc) && run.allocate(device, desc, desc) &&
            frame.prepare(*queue, source, {}, 0) && frame.prepare(*queue, source, {}, 8) &&
            queue->execute();
  }
};

void BM_SkinLevelSequences(benchmark::State& state) {
  LevelBench bench;
  if (!bench.ready) state.SkipWithError("contexts could not be made");
  for (auto _ : state) {
    const std::unique_ptr<xKernel> queue = bench.device->createKernel();
    const bool queued =
        runEdgeDetection(bench.frame, bench.run, queue.get(), bench.settings, bench.table, kPlan) &&
        runSmoothLevels(bench.frame, bench.run, queue.get(), bench.settings, bench.table, kPlan) &&
        runCombineLevel1(bench.frame, bench.run, queue.get(), bench.settings, bench.table, kPlan);
    if (!queued || !queue->execute()) state.SkipWithError("level sequences failed");
  }
  countPixels(state, kWidth, kHeight);
}

// Frame levels 3 and 4 (240 x 136 and 120 x 69), where an eight-level full-HD run places
// the grid.
void BM_SkinBilateralGridSequence(benchmark::State& state) {
  LevelBench bench;
  if (!bench.ready) state.SkipWithError("contexts could not be made");
  for (auto _ : state) {
    const std::unique_ptr<xKernel> queue = bench.device->createKernel();
    bool queued = true;
    for (const std::int32_t level : {3, 4}) {
      const auto image = bench.run.workPyramid->level(level);
      queued = queued && bilateralLevel(bench.run, queue.get(), image, image, 8, level, kPlan,
                                        bench.settings);
    }
    if (!queued || !queue->execute()) state.SkipWithError("bilateral grid failed");
  }
  countPixels(state, kWidth, kHeight);
}

BENCHMARK(BM_SkinLevelSequences)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SkinBilateralGridSequence)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace vl
