// Copyright Quorvane. All rights reserved.
// The halation and bloom steps of one grain frame with their blurs (half-resolution input,
// light, box-blur pass pairs, glow scale, apply), in the grain run's order on the CPU device
// with all cores, on full-HD and UHD frames of a bright disc on a dark gradient, with the
// run's default-sized spreads. Halation alone, bloom alone, and both.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "runner/grain/light_driver.h"

namespace filter::hx::test {
namespace {

GrainRecord lights(bool halation, bool bloom) {
  GrainRecord p;
  p[kFieldHalationOn] = halation ? 1 : 0;
  p[kFieldHalationStrength] = 64;
  p[kFieldHalationLimiter] = 100;
  p[kFieldHalationHue] = 64;
  p[kFieldHalationSaturation] = 96;
  p[kFieldHalationSpread] = 50;
  p[kFieldHalationGlow] = 50;
  p[kFieldBloomOn] = bloom ? 1 : 0;
  p[kFieldBloomStrength] = 50;
  p[kFieldBloomLimiter] = 200;
  p[kFieldBloomSpread] = 50;
  p[kFieldBloomSmoothness] = 20;
  return p;
}

// Arguments: frame width, height, halation on, bloom on.
void BM_HalationBloomFrame(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  LightDriver driver(width, height);
  driver.drawDisc(height / 4);
  const GrainRecord p = lights(state.range(2) != 0, state.range(3) != 0);
  for (auto _ : state) {
    if (!driver.run(p)) state.SkipWithError("a queue execution failed");
  }
  parallelsdk::bench::countPixels(state, width, height);
}
BENCHMARK(BM_HalationBloomFrame)
    ->ArgNames({"width", "height", "halation", "bloom"})
    ->Args({1920, 1080, 1, 0})
    ->Args({1920, 1080, 0, 1})
    ->Args({1920, 1080, 1, 1})
    ->Args({3840, 2160, 1, 0})
    ->Args({3840, 2160, 0, 1})
    ->Args({3840, 2160, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace filter::hx::test
