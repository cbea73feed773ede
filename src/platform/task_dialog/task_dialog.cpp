// Copyright Quorvane. All rights reserved.
#include "platform/task_dialog/task_dialog.h"

#include <utility>

#include "platform/script/script_slot.h"

namespace qv::platform {
namespace {

ScriptSlot<TaskDialogScript>& scripts() {
  static ScriptSlot<TaskDialogScript> slot;
  return slot;
}

TaskDialogAnswer defaultAnswer(const TaskDialogRequest& request) {
  if (request.defaultButton != 0) return {true, request.defaultButton};
  if (!request.buttons.empty()) return {true, request.buttons.front().id};
  return {true, std::nullopt};
}

}  // namespace

TaskDialogScript setTaskDialogScript(TaskDialogScript script) {
  return scripts().replace(std::move(script));
}

TaskDialogAnswer showTaskDialog(const TaskDialogRequest& request) {
  const TaskDialogScript script = scripts().current();
  return script ? script(request) : defaultAnswer(request);
}

}  // namespace qv::platform
