// Copyright Quorvane. All rights reserved.
// The grain runner tests queue kernels by name through the grain build's catalogue.
#include "compute/registry.h"
#include "kernels/grain/grain_catalogue.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(hx::kernels::grainCatalogue());
  return qv::test::runAllTests(argc, argv);
}
