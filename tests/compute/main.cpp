// Copyright Quorvane. All rights reserved.
// The compute tests run their own bodies (test_bodies.h).
#include "compute/registry.h"
#include "support/test_main.h"
#include "test_bodies.h"

int main(int argc, char** argv) {
  parallelsdk::registerCatalogue(parallelsdk::test::kCatalogue);
  return qv::test::runAllTests(argc, argv);
}
