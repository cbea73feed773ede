// Copyright Quorvane. All rights reserved.
#include "effects/skin/skin_manager.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace vl::priv {

GlobalManager::GlobalManager(ModelLoader load) : _load(std::move(load)) {}

GlobalManager::~GlobalManager() {
  if (!_loader.joinable()) return;
  // The loader thread holds the manager while it loads; when it lets go of the last
  // reference (the process ends without a finish), this runs on that thread itself.
  if (_loader.get_id() == std::this_thread::get_id()) {
    _loader.detach();
  } else {
    _loader.join();
  }
}

bool GlobalManager::start(const std::string& /*hostName*/) {
  std::lock_guard lock(_mutex);
  _join();
  try {
    // The thread holds the manager only weakly: a manager dropped before the thread runs
    // loads nothing.
    _loader = std::thread([self = weak_from_this()] {
      if (const auto manager = std::dynamic_pointer_cast<GlobalManager>(self.lock())) {
        manager->loadModels();
      }
    });
  } catch (const std::exception&) {  // no thread could be made
    return false;
  }
  return true;
}

void GlobalManager::stop() {
  std::lock_guard lock(_mutex);
  _join();
  _modelRunner.reset();
}

void GlobalManager::loadModels() {
  LoadedModels loaded = _load ? _load() : LoadedModels{};
  if (!loaded.runner && loaded.failure.empty()) loaded.failure = "the models could not be loaded";
  _failure = std::move(loaded.failure);
  _modelRunner = std::move(loaded.runner);
}

std::shared_ptr<model::ModelRunner> GlobalManager::models() {
  std::lock_guard lock(_mutex);
  _join();
  return _modelRunner.value_or(nullptr);
}

std::string GlobalManager::loadingFailure() {
  std::lock_guard lock(_mutex);
  _join();
  return _failure;
}

bool GlobalManager::firstReport(const std::string& reason) {
  std::lock_guard lock(_mutex);
  if (std::find(_reported.begin(), _reported.end(), reason) != _reported.end()) return false;
  _reported.push_back(reason);
  return true;
}

void GlobalManager::_join() {
  if (_loader.joinable()) _loader.join();
}

std::shared_ptr<pluginroot::vGlobalManager> makeGlobalManager(const model::ModelDigests& digests) {
  return std::make_shared<GlobalManager>([digests] {
    LoadedModels loaded;
    loaded.runner = model::loadModels(digests, &loaded.failure);
    return loaded;
  });
}

pluginroot::BindingGlobals& skinGlobals() {
  static pluginroot::BindingGlobals globals;
  return globals;
}

ManagerHold lockGlobalManager() {
  ManagerHold held{skinGlobals().holdShared(), nullptr};
  held.manager = dynamic_cast<GlobalManager*>(held.hold.manager.get());
  return held;
}

}  // namespace vl::priv
