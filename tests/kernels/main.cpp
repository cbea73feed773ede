// Copyright Quorvane. All rights reserved.
// The kernel tests run the shared kernels at the keys of the shared-kernel list.
#include "compute/registry.h"
#include "support/shared_kernels.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  static constexpr auto kEntries = parallelsdk::kernels::test::sharedKernelEntries();
  parallelsdk::registerCatalogue(kEntries);
  return qv::test::runAllTests(argc, argv);
}
