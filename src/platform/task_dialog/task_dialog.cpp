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

ScriptSlot<TaskDialogPresenter>& presenters() {
  static ScriptSlot<TaskDialogPresenter> slot;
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

TaskDialogPresenter setTaskDialogPresenter(TaskDialogPresenter presenter) {
  return presenters().replace(std::move(presenter));
}

TaskDialogAnswer showTaskDialog(const TaskDialogRequest& request) {
  if (const TaskDialogScript script = scripts().current()) return script(request);
  if (const TaskDialogPresenter presenter = presenters().current()) {
    if (std::optional<TaskDialogAnswer> answer = presenter(request)) return *answer;
  }
  return defaultAnswer(request);
}

}  // namespace qv::platform
