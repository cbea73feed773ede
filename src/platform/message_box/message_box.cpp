// Copyright Quorvane. All rights reserved.
#include "platform/message_box/message_box.h"

#include <mutex>
#include <utility>

namespace qv::platform {
namespace {

struct Scripting {
  std::mutex mutex;
  MessageBoxScript script;
};

Scripting& scripting() {
  static Scripting instance;
  return instance;
}

}  // namespace

MessageBoxScript setMessageBoxScript(MessageBoxScript script) {
  Scripting& s = scripting();
  std::lock_guard lock(s.mutex);
  return std::exchange(s.script, std::move(script));
}

// The script runs without the lock, so it may show a further box or replace itself.
void showMessageBox(const MessageBoxRequest& request) {
  MessageBoxScript script;
  {
    Scripting& s = scripting();
    std::lock_guard lock(s.mutex);
    script = s.script;
  }
  if (script) script(request);
}

}  // namespace qv::platform
