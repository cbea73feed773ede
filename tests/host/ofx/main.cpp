// Copyright Quorvane. All rights reserved.
// The adapter's in-process tests enter their module as a host does, through its first
// enumeration, which registers the probe build before any test runs.
#include "ofx/plugin_factory.h"
#include "support/test_main.h"

int main(int argc, char** argv) {
  OFX::PluginFactoryArray factories;
  OFX::Plugin::getPluginIDs(factories);
  return qv::test::runAllTests(argc, argv);
}
