// Copyright Quorvane. All rights reserved.
// The grain binding's process-wide part: its global manager, which owns the list of the
// user's ".cube" LUTs and its background loader, and the globals (host/binding_globals.h)
// that start and stop it.
//
// Every user of the manager (renders, the parameter list, control changes, the LUT
// export) takes it with lockGlobalManager, which holds the globals' lock shared for as
// long as the hold lives; the binding's finish takes that lock exclusively, so the manager
// is never stopped while someone uses it. Start and finish are serialised by the same lock.
#pragma once

#include <string>

#include "effects/grain/grain_lut_list.h"
#include "host/binding_globals.h"
#include "host/global_manager.h"

namespace hx {

class GlobalManager final : public pluginroot::vGlobalManager {
 public:
  // `walk` hands over the LUT folders' files (LUTManager::IterateLUTFiles in the plug-in);
  // `startThread` starts the loader thread (null: std::thread).
  explicit GlobalManager(LutFileWalk walk, LutLibrary::ThreadStart startThread = nullptr);

  // Starts loading the LUT list in the background; false when the loader thread cannot be
  // started.
  bool start(const std::string& hostName) override;
  // Waits for the loader thread.
  void stop() override;

  LutLibrary& luts() { return _luts; }

 private:
  LutLibrary _luts;
};

// The grain binding's globals, one per process.
pluginroot::BindingGlobals& grainGlobals();

// The manager the binding's start makes: the LUT list from the user's LUT folders.
std::shared_ptr<pluginroot::vGlobalManager> makeGrainManager();

// The globals' lock held shared and the running grain manager; `manager` is null when the
// binding is not started.
struct ManagerHold {
  pluginroot::BindingGlobals::SharedHold hold;
  GlobalManager* manager = nullptr;
};

ManagerHold lockGlobalManager();

}  // namespace hx
