// Copyright Quorvane. All rights reserved.
#include "host/ofx/registration.h"

#include <atomic>

#include "compute/registry.h"
#include "host/ofx/factory.h"

namespace qv {
namespace {

std::atomic<const OfxPluginBuild*> gBuild{nullptr};

OFXPluginFactory makeFactory(const OfxPluginBuild& build) {
  parallelsdk::registerCatalogue(build.catalogue);
  app::registerProduct(build.product);
  app::registerDialogsMaker(build.makeDialogs);
  gBuild.store(&build);
  return OFXPluginFactory(build.plugin);
}

}  // namespace

OFX::PluginFactory& registerOfxPlugin(const OfxPluginBuild& build) {
  // Made on the first call and destroyed when the library is unloaded.
  static OFXPluginFactory factory = makeFactory(build);
  return factory;
}

const OfxPluginBuild* registeredOfxPlugin() { return gBuild.load(); }

}  // namespace qv
