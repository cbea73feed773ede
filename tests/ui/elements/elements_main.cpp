// Copyright Quorvane. All rights reserved.
// The element tests run as the noise plug-ins carry the toolkit: with their product and
// reading the pictures embedded in the test program.
#include "app/video_application.h"
#include "platform/module/module_base.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  qv::app::registerProduct(qv::app::kNoiseProduct);
  qv::platform::initModuleBase(nullptr);
  return qv::test::runAllTests(argc, argv);
}
