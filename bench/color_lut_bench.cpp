// Copyright Quorvane. All rights reserved.
// The grain colour LUT: the colour-cube build at the export's sizes 17 and 33 and the
// run's 65, on the CPU device with all cores, as the export and the CPU fallback run it;
// and the host tables' build from a changed key, which a run pays whenever a grading value
// changes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "compute/cpu_device.h"
#include "runner/grain/color_lut_step.h"
#include "runner/grain/lut_key.h"

namespace filter::hx {
namespace {

GrainColorParams gradedRecord() {
  GrainColorParams p;
  p.balance = {256, 320};
  p.contrast.b = 30;
  p.brightness.b = 10;
  p.hueB = {20, 0, -10, 0, 15, 0, -25, 10, 0};
  p.saturationB = {40, 0, 0, 0, -20, 0, 30, 0, 0};
  p.luminanceB = {10, 0, -5, 0, 0, 20, 0, -10, 0};
  p.shadowGreenRed.b = 50;
  p.shadowStrength.b = 600;
  p.highlightBlueYellow.b = 40;
  p.highlightStrength.b = 400;
  p.gamma = 20;
  p.exposure = 50;
  p.temperature = 1500;
  p.blendAmount = 128;
  return p;
}

void BM_ColorLutBuild(benchmark::State& state) {
  const auto device = std::make_shared<parallelsdk::xCPUDevice>(0);
  GrainColorParams p = gradedRecord();
  p.lutSize = static_cast<std::int32_t>(state.range(0));
  HXLUT lut;
  lut.reset();
  lut.build(makeLutKey(p));
  CubeLut grid;
  for (auto _ : state) {
    const auto kernel = device->createKernel();
    if (!calcColorLut(nullptr, kernel.get(), p, lut, nullptr, &grid)) {
      state.SkipWithError("export failed");
    }
  }
  const std::int64_t points = state.range(0) * state.range(0) * state.range(0);
  state.SetItemsProcessed(state.iterations() * points);
}

// Each iteration builds from a key that differs from the one before.
void BM_HXLUTBuild(benchmark::State& state) {
  GrainColorParams p = gradedRecord();
  HXLUT lut;
  lut.reset();
  for (auto _ : state) {
    ++p.contrast.b;
    lut.build(makeLutKey(p));
    benchmark::DoNotOptimize(lut.tableA.data());
  }
}

BENCHMARK(BM_ColorLutBuild)->Arg(17)->Arg(33)->Arg(65)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HXLUTBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace filter::hx
