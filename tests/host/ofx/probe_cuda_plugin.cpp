// Copyright Quorvane. All rights reserved.
// The composition root of the CUDA render tests: the probe build with one kernel, which
// does nothing, so that the tests can see the kernel registry filled by the binding's
// global start. Its PTX entry is in probe_module.ptx.
#include "compute/catalogue.h"
#include "host/ofx/probe_binding.h"

namespace {

void probeKernel(parallelsdk::xParamRange /*params*/, parallelsdk::xRowSpan /*span*/) {}

constexpr parallelsdk::xCatalogueEntry kEntries[] = {
    parallelsdk::kernelEntry<probeKernel>("func_0", "process_probe")};

}  // namespace

void OFX::Plugin::getPluginIDs(PluginFactoryArray& ids) {
  static const qv::OfxPluginBuild kBuild = qv::test::probe::probeBuild(kEntries);
  ids.push_back(&qv::registerOfxPlugin(kBuild));
}
