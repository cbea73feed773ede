// Copyright Quorvane. All rights reserved.
// The grain binding tests render and export through the grain build's own kernels.
#include "compute/registry.h"
#include "kernels/grain/grain_catalogue.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(hx::kernels::grainCatalogue());
  return qv::test::runAllTests(argc, argv);
}
