// Copyright Quorvane. All rights reserved.
// The skin binding tests run the skin build's catalogue and read the models embedded in
// the test program, as the skin plug-in does.
#include "compute/registry.h"
#include "kernels/skin/skin_catalogue.h"
#include "platform/module/module_base.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  qv::platform::initModuleBase(nullptr);
  parallelsdk::registerCatalogue(vl::kernels::skinCatalogue());
  return qv::test::runAllTests(argc, argv);
}
