// Copyright Quorvane. All rights reserved.
// The composition root of the probe plug-in and of the adapter's in-process tests: the
// probe build without kernels.
#include "host/ofx/probe_binding.h"

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  static const qv::OfxPluginBuild kBuild = qv::test::probe::probeBuild({});
  ids.push_back(&qv::registerOfxPlugin(kBuild));
}
