// Copyright Quorvane. All rights reserved.
// The Preferences tests read the check images embedded in the test program, as a plug-in
// reads its own.
#include "platform/module/module_base.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  qv::platform::initModuleBase(nullptr);
  return qv::test::runAllTests(argc, argv);
}
