// Copyright Quorvane. All rights reserved.
// The noise runner tests queue their calls by the names the noise build's catalogue
// declares, and run them with its kernels.
#include "compute/registry.h"
#include "kernels/noise/noise_catalogue.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(mz::kernels::noiseCatalogue());
  return qv::test::runAllTests(argc, argv);
}
