// Copyright Quorvane. All rights reserved.
// The noise pipeline tests run the noise build's own kernels.
#include "compute/registry.h"
#include "kernels/noise/noise_catalogue.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(mz::kernels::noiseCatalogue());
  return qv::test::runAllTests(argc, argv);
}
