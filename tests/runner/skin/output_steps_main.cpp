// Copyright Quorvane. All rights reserved.
// The tests of the launches into the host's output frame run them through the
// skin build's catalogue.
#include "compute/registry.h"
#include "kernels/skin/skin_catalogue.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(vl::kernels::skinCatalogue());
  return qv::test::runAllTests(argc, argv);
}
