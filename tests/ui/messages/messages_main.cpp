// Copyright Quorvane. All rights reserved.
// The message tests read the agreement and the icons embedded in the test program, as a
// plug-in does.
#include "platform/module/module_base.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  qv::platform::initModuleBase(nullptr);
  return qv::test::runAllTests(argc, argv);
}
