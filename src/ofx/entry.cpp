// Copyright Quorvane. All rights reserved.
// The binary's entry points over the factories that OFX::Plugin::getPluginIDs lists.
//
// Built as an object library, not into the static support library: nothing inside a
// plug-in refers to these functions, so the linker would drop them from an archive.
#include <string>
#include <vector>

#include "ofx/api/image_effect.h"
#include "ofx/dispatch.h"
#include "ofx/host.h"
#include "ofx/plugin_factory.h"

namespace {

void setHost(OfxHost* host) { OFX::Private::setHost(host); }

struct Registry {
  OFX::PluginFactoryArray factories;
  std::vector<OfxPlugin> plugins;
};

Registry makeRegistry() {
  Registry registry;
  OFX::Plugin::getPluginIDs(registry.factories);
  for (OFX::PluginFactory* factory : registry.factories) {
    registry.plugins.push_back({kOfxImageEffectPluginApi, kOfxImageEffectPluginApiVersion, factory->getID().c_str(),
                                factory->getMajorVersion(), factory->getMinorVersion(), &setHost,
                                factory->getMainEntry()});
  }
  return registry;
}

// Made on the first enumeration; a failed attempt is retried on the next one.
Registry& registry() {
  static Registry instance = makeRegistry();
  return instance;
}

}  // namespace

extern "C" QV_OFX_EXPORT int OfxGetNumberOfPlugins(void) {
  try {
    return static_cast<int>(registry().plugins.size());
  } catch (...) {
    return 0;
  }
}

extern "C" QV_OFX_EXPORT OfxPlugin* OfxGetPlugin(int nth) {
  try {
    auto& plugins = registry().plugins;
    if (nth < 0 || nth >= static_cast<int>(plugins.size())) return nullptr;
    return &plugins[nth];
  } catch (...) {
    return nullptr;
  }
}

OfxStatus OFX::Private::mainEntryStr(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                     OfxPropertySetHandle outArgs, const std::string& uid) noexcept {
  try {
    for (PluginFactory* factory : registry().factories) {
      if (factory->getUID() == uid) return dispatchAction(*factory, action, handle, inArgs, outArgs);
    }
  } catch (...) {
  }
  return kOfxStatErrUnknown;
}
