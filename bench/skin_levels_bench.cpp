// Copyright Quorvane. All rights reserved.
// The skin level kernels on a full-HD frame and its pyramid levels (1920 x 1080, 960 x 541,
// 480 x 271, 240 x 136) on the CPU device with all cores (mode 0): the edge magnitude and
// orientation, the directional smoothing, the level combine and the ten launches of the
// bilateral grid, each as the level step queues it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/skin/bilateral_grid_args.h"
#include "kernels/skin/skin_combine_levels_args.h"
#include "kernels/skin/skin_edge_args.h"
#include "kernels/skin/skin_kernel_names.h"
#include "kernels/skin/skin_level_table_args.h"
#include "kernels/skin/skin_smooth_edges_args.h"
#include "skin_bench_support.h"

namespace vl::kernels {
namespace {

using parallelsdk::xBuffer;
using parallelsdk::xCPUDevice;
using parallelsdk::xImage;
using parallelsdk::xKernel;
using parallelsdk::xKernelCall;
using parallelsdk::bench::countPixels;
using parallelsdk::bench::laidOutImage;

constexpr std::int32_t kTableLevels = 8;

// The size of pyramid level `index` of a full-HD frame, as each level halves the last.
struct LevelSize {
  int width;
  int height;
};

LevelSize levelSize(int index) {
  LevelSize s{1920, 1080};
  for (int k = 0; k < index; ++k) {
    s = LevelSize{static_cast<int>(s.width * 0.5 + 0.5), static_cast<int>(s.height * 0.5 + 1.0)};
  }
  return s;
}

// A level of seeded noise, its edge maps and the tables, on an all-core CPU device.
struct LevelFixture {
  explicit LevelFixture(int index) : size(levelSize(index)) {
    level = laidOutImage(*device, size.width, size.height, 8, parallelsdk::kFormatYCC);
    vl::bench::fillYcc(*level, 11);
    work = laidOutImage(*device, size.width, size.height, 8, parallelsdk::kFormatYCC);
    vl::bench::fillYcc(*work, 12);
    magnitudes = laidOutImage(*device, size.width, size.height, 4, 0x80);
    labels = laidOutImage(*device, size.width, size.height, 4, 0x80);
    const std::vector<LevelTableEntry> thresholdEntries(kTableLevels * kLevelTableBins,
                                                        LevelTableEntry{1500, 900, 900, 0});
    const std::vector<LevelTableEntry> weightEntries(kTableLevels * kLevelTableBins,
                                                     LevelTableEntry{96, 64, 64, 128});
    thresholds = device->createBuffer(thresholdEntries.data(),
                                      thresholdEntries.size() * sizeof(LevelTableEntry));
    weights =
        device->createBuffer(weightEntries.data(), weightEntries.size() * sizeof(LevelTableEntry));
  }

  xKernelCall& call(std::string_view name, std::int64_t rows, std::int64_t columns) {
    xKernelCall& c = kernel->call(name);
    c.rows = static_cast<std::int32_t>(rows);
    c.columns = static_cast<std::int32_t>(columns);
    return c;
  }
  xKernelCall& levelCall(std::string_view name) { return call(name, size.height, size.width); }

  void run(benchmark::State& state) {
    if (!kernel->execute()) state.SkipWithError("the queue failed");
  }

  LevelSize size;
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
  std::unique_ptr<xKernel> kernel = device->createKernel();
  std::shared_ptr<xImage> level, work, magnitudes, labels;
  std::shared_ptr<xBuffer> thresholds, weights;
};

// Argument: the pyramid level's index.
void BM_SkinEdgesAndOrientation(benchmark::State& state) {
  LevelFixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    f.levelCall(kSkinEdgeName)
        .argImage(f.level, true)
        .argImage(f.magnitudes, false)
        .argBuffer(f.thresholds, true)
        .argBytes(SkinEdgeSettings{3, 1, 1, 1});
    f.levelCall(kSkinOrientationName)
        .argImage(f.level, true)
        .argImage(f.magnitudes, true)
        .argImage(f.labels, false)
        .argBytes(SkinOrientationSettings{3, 1});
    f.run(state);
  }
  countPixels(state, f.size.width, f.size.height);
}

// The analysis once, then the smoothing of the level into the working image.
void BM_SkinSmoothEdges(benchmark::State& state) {
  LevelFixture f(static_cast<int>(state.range(0)));
  f.levelCall(kSkinEdgeName)
      .argImage(f.level, true)
      .argImage(f.magnitudes, false)
      .argBuffer(f.thresholds, true)
      .argBytes(SkinEdgeSettings{3, 1, 1, 1});
  f.levelCall(kSkinOrientationName)
      .argImage(f.level, true)
      .argImage(f.magnitudes, true)
      .argImage(f.labels, false)
      .argBytes(SkinOrientationSettings{3, 1});
  f.run(state);
  for (auto _ : state) {
    f.levelCall(kSkinSmoothEdgesName)
        .argImage(f.level, true)
        .argImage(f.work, false)
        .argImage(f.magnitudes, true)
        .argImage(f.labels, true)
        .argBuffer(f.thresholds, true)
        .argBytes(SkinSmoothEdgesSettings{3});
    f.run(state);
  }
  countPixels(state, f.size.width, f.size.height);
}

// The combine into the smoothed level itself, as the level step runs it.
void BM_SkinCombineLevels(benchmark::State& state) {
  LevelFixture f(static_cast<int>(state.range(0)));
  SkinLevelCombineSettings s{};
  s.level = 3;
  s.baseLevel = 0;
  s.pullFromLevel = 2;
  for (auto _ : state) {
    f.levelCall(kSkinCombineLevelsName)
        .argImage(f.level, true)
        .argImage(f.level, true)
        .argImage(f.work, true)
        .argImage(f.level, true)
        .argImage(f.work, false)
        .argImage(f.magnitudes, true)
        .argBuffer(f.weights, true)
        .argBytes(s);
    f.run(state);
  }
  countPixels(state, f.size.width, f.size.height);
}

// The ten launches of the bilateral step, filtering the level in place.
void BM_SkinBilateralGrid(benchmark::State& state) {
  LevelFixture f(static_cast<int>(state.range(0)));
  const BilateralGridSettings s = bilateralGridSettings(f.size.width, f.size.height, 1200);
  const std::int64_t cells = gridCellCount(s);
  const auto a = laidOutImage(*f.device, s.gridWidth * s.rangeCells, s.gridHeight, 16, 0x40);
  const auto b = laidOutImage(*f.device, s.gridWidth * s.rangeCells, s.gridHeight, 16, 0x40);
  for (auto _ : state) {
    f.call(kGridClearName, cells, 1).argImage(a, false).argImage(b, false);
    f.levelCall(kGridSplatName).argImage(f.work, true).argImage(a, false).argBytes(s);
    for (std::string_view blur : {kGridBlurYName, kGridBlurXName, kGridBlurRangeName}) {
      f.call(blur, s.gridHeight, s.gridWidth).argImage(a, true).argImage(b, false).argBytes(s);
      f.call(blur, s.gridHeight, s.gridWidth).argImage(b, true).argImage(a, false).argBytes(s);
    }
    f.call(kGridNormaliseName, cells, 1).argImage(a, false);
    f.levelCall(kGridSliceName)
        .argImage(f.work, true)
        .argImage(f.work, false)
        .argImage(a, true)
        .argBytes(s);
    f.run(state);
  }
  countPixels(state, f.size.width, f.size.height);
}

#define QV_LEVELS_BENCHMARK(fn) \
  BENCHMARK(fn)->ArgName("level")->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()

QV_LEVELS_BENCHMARK(BM_SkinEdgesAndOrientation);
QV_LEVELS_BENCHMARK(BM_SkinSmoothEdges);
QV_LEVELS_BENCHMARK(BM_SkinCombineLevels);
QV_LEVELS_BENCHMARK(BM_SkinBilateralGrid);

}  // namespace
}  // namespace vl::kernels
