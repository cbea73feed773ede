// Copyright Quorvane. All rights reserved.
// The grain benchmarks queue the colour-cube build under its public name, at the key the
// grain build gives it.
#include <benchmark/benchmark.h>

#include <array>

#include "compute/catalogue.h"
#include "compute/registry.h"
#include "kernels/grain/color_lut_args.h"
#include "kernels/grain/color_lut_build_kernels.h"

namespace {

constexpr std::array kEntries{
    parallelsdk::kernelEntry<hx::kernels::colorLutBuildKernel>("func_83", hx::kColorLutBuildName)};

}  // namespace

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(kEntries);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
