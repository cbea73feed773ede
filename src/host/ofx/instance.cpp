// Copyright Quorvane. All rights reserved.
#include "host/ofx/instance.h"

#include "app/preferences.h"
#include "host/ofx/instance_host.h"
#include "host/ofx/params.h"
#include "util/logger.h"

namespace qv {

MZPlugin::MZPlugin(OfxImageEffectHandle handle)
    : ParamEffect(handle),
      _pool(std::make_shared<pluginroot::ContextPool>(pluginroot::ContextPool::kInstanceCapacity)),
      _deviceProvider(std::make_shared<DeviceProvider>()) {
  helper::Logger::trace("MZPlugin-start", 0);
  _instanceId = reinterpret_cast<std::uintptr_t>(this);
  _outputClip = fetchClip("Output");
  _sourceClip = fetchClip("Source");
  // A registration that stops early leaves the missing parameters unread and unset.
  video::registerParams(video::vOFX::make()->base(),
                        [this](const std::string& name, pluginroot::ParamType type,
                               pluginroot::ParamControlType control) {
                          return _registerParam(name, type, control);
                        });
  _startup.emplace();
  _handleControlChange();
  _refreshParamContent();
  helper::Logger::trace("MZPlugin-end", 0);
}

MZPlugin::~MZPlugin() {
  helper::Logger::trace("destroy instance", 0);
  // Contexts and devices a running render still holds live until it lets them go.
  _pool->reset();
  _deviceProvider.reset();
  _startup.reset();
}

void MZPlugin::setupCaches() {
  const std::shared_ptr<video::vOFX> host = video::vOFX::make();
  host->base().memoryCache = app::isMemoryCacheEnabled();
  host->base().setupCaches();
}

void MZPlugin::purgeCaches() { setupCaches(); }

void MZPlugin::changedClip(const OFX::InstanceChangedArgs& /*args*/, const std::string& /*clipName*/) {
  setupCaches();
}

bool MZPlugin::isIdentity(const OFX::IsIdentityArguments& /*args*/, OFX::Clip*& /*identityClip*/,
                          double& /*identityTime*/) {
  return false;
}

void MZPlugin::beginEdit() {
  const std::string settings = video::buttonName(video::kSettingsButtonId);
  if (paramExists(settings)) fetchPushButtonParam(settings)->setLabel("Settings");
}

}  // namespace qv
