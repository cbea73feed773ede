// Copyright Quorvane. All rights reserved.
// The process-wide part of a binding: its global manager and the shared lock that guards
// it, with the binding's global start and finish. Each binding keeps one of these for the
// process.
//
// Lock protocol: ProcessData holds the lock shared for its whole run, so renders of
// different instances run in parallel; start and finish hold it exclusively, so a finish
// waits for every running render, no render starts while the manager is torn down, and
// concurrent starts make one manager. The lock is taken before the manager's own mutex and
// before any context-pool or result mutex, never after them.
#pragma once

#include <functional>
#include <memory>
#include <shared_mutex>
#include <string>
#include <vector>

#include "host/global_manager.h"

namespace pluginroot {

class vBase;

class BindingGlobals {
 public:
  // Makes the binding's manager with whatever process-wide state goes with it; runs under
  // the exclusive lock.
  using ManagerMaker = std::function<std::shared_ptr<vGlobalManager>()>;

  // What ProcessData holds for its whole run: the shared lock and the running manager,
  // null when the binding is not started.
  struct SharedHold {
    std::shared_lock<std::shared_mutex> lock;
    std::shared_ptr<vGlobalManager> manager;
  };

  // The global start: only when no manager exists, makes one, fills the kernel registry
  // from the module's catalogue (xCPUDevice::buildKernelMap, once per process), starts the
  // manager with the host's display text and opens the binding's log: a new log file under
  // the binding's product code followed by the host code, whose header carries
  // `hostStrings`, then the event "start". True when this call made the manager; a start
  // that finds one logs nothing. A manager whose start fails is stopped and dropped before
  // anything else happens, so the binding stays not started (renders find no manager) and
  // the next start makes a new one.
  bool start(const vBase& binding, const std::vector<std::string>& hostStrings,
             const ManagerMaker& make);

  // The global finish: logs "down", takes the lock exclusively, runs `underLock` when it is
  // set, stops the manager when there is one, releases the process-wide CUDA driver binding
  // and drops the manager, then releases the lock and logs "done". A later start starts
  // again.
  void finish(const std::function<void()>& underLock);

  SharedHold holdShared() const;

 private:
  mutable std::shared_mutex _mutex;
  std::shared_ptr<vGlobalManager> _manager;
};

}  // namespace pluginroot
