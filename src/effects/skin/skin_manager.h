// Copyright Quorvane. All rights reserved.
// The skin binding's process-wide part: its global manager, which loads the detection
// models on a thread of its own, and the globals (host/binding_globals.h) that start and
// stop it.
//
// The loader thread starts with the manager; the first render that asks for the models
// joins it and so waits until they are loaded, every later render finds it joined. A
// loading that produced no runner keeps its reason, which the first render that finds no
// models writes to the log. Every user of the manager takes it with lockGlobalManager,
// which holds the globals' lock shared for as long as the hold lives; the lock is always
// taken before the manager's own mutex.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/binding_globals.h"
#include "host/global_manager.h"
#include "runner/skin/model_loading.h"
#include "runner/skin/model_runner.h"

namespace vl::priv {

// What the loader thread ends with: the runner, or null and why.
struct LoadedModels {
  std::shared_ptr<model::ModelRunner> runner;
  std::string failure;
};

// Loads the models; runs on the loader thread.
using ModelLoader = std::function<LoadedModels()>;

class GlobalManager final : public pluginroot::vGlobalManager {
 public:
  explicit GlobalManager(ModelLoader load);
  // Joins a loader thread that nobody joined (the process ends without a finish).
  ~GlobalManager() override;
  GlobalManager(const GlobalManager&) = delete;
  GlobalManager& operator=(const GlobalManager&) = delete;

  // Starts the loader thread (after joining an earlier one); false when it cannot start.
  bool start(const std::string& hostName) override;
  // Joins the loader thread and drops the models.
  void stop() override;

  // The loader thread's body: loads the models while the manager lives.
  void loadModels();
  // Joins the loader thread when it still runs, then the runner; null when loading
  // produced none (or none was loaded yet after a stop).
  std::shared_ptr<model::ModelRunner> models();
  // Why loading produced no runner (after joining the loader thread); empty when it did.
  std::string loadingFailure();
  // True the first time `reason` is given to this manager: a reason is logged once per
  // global start, not once per frame.
  bool firstReport(const std::string& reason);

 private:
  void _join();  // with the mutex held

  std::mutex _mutex;
  std::thread _loader;
  // Written by the loader thread without the mutex; every reader joins it first, and the
  // join orders the writes before the reads.
  std::optional<std::shared_ptr<model::ModelRunner>> _modelRunner;
  std::string _failure;
  std::vector<std::string> _reported;
  const ModelLoader _load;
};

// The manager the binding's start makes: the module's model resources checked against
// `digests`.
std::shared_ptr<pluginroot::vGlobalManager> makeGlobalManager(const model::ModelDigests& digests);

// The skin binding's globals, one per process.
pluginroot::BindingGlobals& skinGlobals();

// The globals' lock held shared and the running skin manager; `manager` is null when the
// binding is not started.
struct ManagerHold {
  pluginroot::BindingGlobals::SharedHold hold;
  GlobalManager* manager = nullptr;
};

ManagerHold lockGlobalManager();

}  // namespace vl::priv
