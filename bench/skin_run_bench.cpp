// Copyright Quorvane. All rights reserved.
// Whole skin runs per frame on the astronaut at full HD and UHD with the real models on
// ONNX Runtime's CPU provider and the CPU device with the plug-in's thread count (half the
// usable processors): the full retouch and the mask preview (the detections and the masks
// alone, without the level sequences and the compose), each cold (no caches: every model
// runs) and with every cache hit (the frame rendered before, so no model runs). The
// retouching's own share is the full run less the preview of the same cache state.
#include <benchmark/benchmark.h>

#include <time.h>

#include "skin_run_setup.h"

namespace vl {
namespace {

// The CPU time of every thread of the process, in milliseconds.
double processCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_SkinRun(benchmark::State& state) {
  const bool preview = state.range(0) != 0;
  const bool cached = state.range(1) != 0;
  const auto height = static_cast<std::int32_t>(state.range(2));
  bench::SkinRunRig rig(2, height * 16 / 9, height,
                        preview ? bench::SkinSetup::maskOverBlack : bench::SkinSetup::defaults);
  if (!rig.ready()) {
    state.SkipWithError("no real models, no astronaut picture or no contexts");
    return;
  }
  if (cached && !rig.fillCaches()) {
    state.SkipWithError("the cache fill did not process the frame");
    return;
  }
  const double cpuStart = processCpuMilliseconds();
  for (auto _ : state) {
    if (!rig.render()) {
      state.SkipWithError("the run did not process the frame");
      break;
    }
    benchmark::DoNotOptimize(rig.output().data());
  }
  state.counters["threads"] = rig.threads();
  // The workers' time too, which the benchmark's own CPU time (the calling thread's) leaves
  // out.
  state.counters["cpu_ms"] = benchmark::Counter(processCpuMilliseconds() - cpuStart,
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SkinRun)
    ->ArgNames({"preview", "cached", "height"})
    ->ArgsProduct({{0, 1}, {0, 1}, {1080, 2160}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vl
