// Copyright Quorvane. All rights reserved.
// The noise kernel tests run the noise build's catalogue.
#include "compute/registry.h"
#include "kernels/noise/noise_catalogue.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(mz::kernels::noiseCatalogue());
  return qv::test::runAllTests(argc, argv);
}
