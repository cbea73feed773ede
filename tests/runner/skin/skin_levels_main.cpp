// Copyright Quorvane. All rights reserved.
// The skin level tests run the skin build's catalogue, as the skin plug-in does.
#include "compute/registry.h"
#include "kernels/skin/skin_catalogue.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(vl::kernels::skinCatalogue());
  return qv::test::runAllTests(argc, argv);
}
