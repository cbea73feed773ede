// Copyright Quorvane. All rights reserved.
// The binding's process-wide part. It exists from the global start of the binding to its
// finish; bindings with worker threads derive their own manager and start and stop them
// here.
#pragma once

#include <memory>
#include <string>

namespace pluginroot {

class vGlobalManager : public std::enable_shared_from_this<vGlobalManager> {
 public:
  virtual ~vGlobalManager() = default;
  // `hostName` is the host's display text. False when the manager cannot run (a thread of
  // its own cannot be started); the binding then drops it, after stop, and a later start
  // tries again.
  virtual bool start(const std::string& /*hostName*/) { return true; }
  virtual void stop() {}
};

}  // namespace pluginroot
