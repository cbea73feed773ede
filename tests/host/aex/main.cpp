// Copyright Quorvane. All rights reserved.
// The entry point's in-process tests register the probe build before any test runs, as
// the build's first entry call does.
#include "host/aex/aex_probe.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  qv::registerAexPlugin(qv::test::aex::probeBuild());
  return qv::test::runAllTests(argc, argv);
}
