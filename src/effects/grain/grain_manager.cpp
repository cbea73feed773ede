// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_manager.h"

#include <utility>

#include "app/lut_manager.h"

namespace hx {

GlobalManager::GlobalManager(LutFileWalk walk, LutLibrary::ThreadStart startThread)
    : _luts(std::move(walk), startThread) {}

bool GlobalManager::start(const std::string& /*hostName*/) { return _luts.startLoading(); }

void GlobalManager::stop() {
  // The list itself stays until the manager goes: a render still holding it keeps its own
  // reference anyway.
  _luts.list();
}

pluginroot::BindingGlobals& grainGlobals() {
  static pluginroot::BindingGlobals globals;
  return globals;
}

std::shared_ptr<pluginroot::vGlobalManager> makeGrainManager() {
  return std::make_shared<GlobalManager>(&qv::app::LUTManager::IterateLUTFiles);
}

ManagerHold lockGlobalManager() {
  ManagerHold held{grainGlobals().holdShared(), nullptr};
  held.manager = dynamic_cast<GlobalManager*>(held.hold.manager.get());
  return held;
}

}  // namespace hx
