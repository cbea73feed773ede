// Copyright Quorvane. All rights reserved.
// The noise benchmarks queue kernels by name through the noise build's own catalogue.
#include <benchmark/benchmark.h>

#include "compute/registry.h"
#include "kernels/noise/noise_catalogue.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(mz::kernels::noiseCatalogue());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
