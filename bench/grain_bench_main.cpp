// Copyright Quorvane. All rights reserved.
// The grain benchmarks queue kernels by name through the grain build's own catalogue.
#include <benchmark/benchmark.h>

#include "compute/registry.h"
#include "kernels/grain/grain_catalogue.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(hx::kernels::grainCatalogue());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
