// Copyright Quorvane. All rights reserved.
// The skin benchmarks queue kernels by name through the skin build's own catalogue.
#include <benchmark/benchmark.h>

#include "compute/registry.h"
#include "kernels/skin/skin_catalogue.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(vl::kernels::skinCatalogue());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
