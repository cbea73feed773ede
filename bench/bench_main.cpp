// Copyright Quorvane. All rights reserved.
// The shared-kernel benchmarks run the shared kernels at the keys of the shared-kernel list
// the kernel tests use.
#include <benchmark/benchmark.h>

#include "compute/registry.h"
#include "support/shared_kernels.h"

int main(int argc, char** argv) {
  static constexpr auto kEntries = parallelsdk::kernels::test::sharedKernelEntries();
  parallelsdk::registerCatalogue(kEntries);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
