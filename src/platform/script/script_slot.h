// Copyright Quorvane. All rights reserved.
// The slot that holds a test's script for one of the system's dialogs (or other calls that
// would need a user or the desktop): a function object that a setter swaps under a lock and
// a caller copies out under it, then runs without the lock, so the script may show a
// further dialog or replace itself.
#pragma once

#include <mutex>
#include <utility>

namespace qv::platform {

template <class Script>
class ScriptSlot {
 public:
  // Installs `script` and answers the one it replaces; an empty script empties the slot.
  Script replace(Script script) {
    std::lock_guard lock(_mutex);
    return std::exchange(_script, std::move(script));
  }

  // A copy of the installed script, empty when there is none.
  Script current() const {
    std::lock_guard lock(_mutex);
    return _script;
  }

 private:
  mutable std::mutex _mutex;
  Script _script;
};

}  // namespace qv::platform
