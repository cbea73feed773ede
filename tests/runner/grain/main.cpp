// Copyright Quorvane. All rights reserved.
// The grain runner tests run the colour-cube build under its public name, at the key the
// grain build gives it.
#include <array>

#include "compute/catalogue.h"
#include "compute/registry.h"
#include "kernels/grain/color_lut_args.h"
#include "kernels/grain/color_lut_build_kernels.h"
#include "support/test_main.h"

namespace {

constexpr std::array kEntries{
    parallelsdk::kernelEntry<hx::kernels::colorLutBuildKernel>("func_83", hx::kColorLutBuildName)};

}  // namespace

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(kEntries);
  return qv::test::runAllTests(argc, argv);
}
