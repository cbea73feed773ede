// Copyright Quorvane. All rights reserved.
// Output frames of the grain effect as the plug-in renders a clip: a whole HXFilterRunner run
// per frame, as the binding makes it, on the plug-in's CPU device (mode 2, half the usable
// cores), over RGBA host frames of 8-bit and float channels at HD and UHD. The parameters are
// the effect's defaults (converted through its own parameter table), then the same with
// halation and bloom added, with Softness 100, and through a 65-point input LUT.
//
// Each iteration renders the next frame time with the previous run's result, so the colour
// tables are kept as in a real render while the grain is new every frame. Reported per
// frame: wall time (Time) and the process's CPU time over all its threads (CPU), with the
// device's thread count.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "grain_run_setup.h"

namespace filter::hx {
namespace {

constexpr std::int32_t kPluginCpuMode = 2;

void BM_GrainRun(benchmark::State& state, std::int32_t width, std::int32_t height,
                 std::int32_t channelBytes, Variant variant) {
  GrainRunRig rig(kPluginCpuMode, width, height, channelBytes, variant);
  if (!rig.ready()) {
    state.SkipWithError("the context cannot be allocated");
    return;
  }
  for (auto _ : state) {
    if (!rig.renderNext()) {
      state.SkipWithError("the run did not process the frame");
      return;
    }
  }
  state.counters["threads"] = rig.threads();
}

void perFrame(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(1.0);
}

// Every variant at HD and UHD, in 8-bit and float channels.
bool registerGrainRuns() {
  for (const auto& [size, width, height] : {std::tuple{"hd", 1920, 1080}, {"uhd", 3840, 2160}}) {
    for (const auto& [channels, bytes] : {std::pair{"rgba8", 1}, {"float", 4}}) {
      for (const NamedVariant& v : kVariants) {
        const std::string name = std::string("BM_GrainRun/") + size + "_" + channels + "_" + v.name;
        // Copies: clang does not let a lambda capture structured bindings.
        const std::int32_t w = width;
        const std::int32_t h = height;
        const std::int32_t pixelBytes = bytes;
        const Variant variant = v.variant;
        benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
          BM_GrainRun(state, w, h, pixelBytes, variant);
        })->Apply(perFrame);
      }
    }
  }
  return true;
}
const bool kRegistered = registerGrainRuns();

}  // namespace
}  // namespace filter::hx
