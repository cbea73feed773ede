// Copyright Quorvane. All rights reserved.
// The application tests run as the skin plug-ins carry the application layer.
#include "app/video_application.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  qv::app::registerProduct(qv::app::kSkinProduct);
  return qv::test::runAllTests(argc, argv);
}
