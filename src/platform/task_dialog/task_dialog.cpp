// Copyright Quorvane. All rights reserved.
#include "platform/task_dialog/task_dialog.h"

#include <mutex>
#include <utility>

namespace qv::platform {
namespace {

struct Scripting {
  std::mutex mutex;
  TaskDialogScript script;
};

Scripting& scripting() {
  static Scripting instance;
  return instance;
}

TaskDialogAnswer defaultAnswer(const TaskDialogRequest& request) {
  if (request.defaultButton != 0) return {true, request.defaultButton};
  if (!request.buttons.empty()) return {true, request.buttons.front().id};
  return {true, std::nullopt};
}

}  // namespace

TaskDialogScript setTaskDialogScript(TaskDialogScript script) {
  Scripting& s = scripting();
  std::lock_guard lock(s.mutex);
  return std::exchange(s.script, std::move(script));
}

// The script runs without the lock, so it may show a further dialog or replace itself.
TaskDialogAnswer showTaskDialog(const TaskDialogRequest& request) {
  TaskDialogScript script;
  {
    Scripting& s = scripting();
    std::lock_guard lock(s.mutex);
    script = s.script;
  }
  return script ? script(request) : defaultAnswer(request);
}

}  // namespace qv::platform
