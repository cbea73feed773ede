// Copyright Quorvane. All rights reserved.
// The About dialog tests read the maker's logo embedded in the test program, as a plug-in
// does.
#include "platform/module/module_base.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  qv::platform::initModuleBase(nullptr);
  return qv::test::runAllTests(argc, argv);
}
