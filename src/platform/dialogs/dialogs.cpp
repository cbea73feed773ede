// Copyright Quorvane. All rights reserved.
#include "platform/dialogs/dialogs.h"

#include <mutex>
#include <utility>

namespace qv::platform {
namespace {

struct Scripting {
  std::mutex mutex;
  DialogScript script;
};

Scripting& scripting() {
  static Scripting instance;
  return instance;
}

// The script runs without the lock, so it may open a further dialog or replace itself.
DialogAnswer answer(const DialogRequest& request) {
  DialogScript script;
  {
    Scripting& s = scripting();
    std::lock_guard lock(s.mutex);
    script = s.script;
  }
  if (!script) return std::nullopt;
  return script(request);
}

}  // namespace

DialogScript setDialogScript(DialogScript script) {
  Scripting& s = scripting();
  std::lock_guard lock(s.mutex);
  return std::exchange(s.script, std::move(script));
}

bool dialogScripted() {
  Scripting& s = scripting();
  std::lock_guard lock(s.mutex);
  return static_cast<bool>(s.script);
}

DialogAnswer showSaveFileDialog(const SaveFileDialogRequest& request) { return answer(request); }

DialogAnswer showFolderDialog(const FolderDialogRequest& request) { return answer(request); }

}  // namespace qv::platform
