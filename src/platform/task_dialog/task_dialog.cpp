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

}  // namespace

std::optional<int> defaultButtonOf(const TaskDialogRequest& request) {
  // With buttons 5 and 7, a default of 7 gives 7 and 0 gives 5; a non-zero id is not looked up
  // among the buttons.
  if (request.defaultButton != 0) return request.defaultButton;
  if (!request.buttons.empty()) return request.buttons.front().id;
  return std::nullopt;
}

TaskDialogScript setTaskDialogScript(TaskDialogScript script) {
  return scripts().replace(std::move(script));
}

TaskDialogPresenter setTaskDialogPresenter(TaskDialogPresenter presenter) {
  return presenters().replace(std::move(presenter));
}

TaskDialogAnswer showTaskDialog(const TaskDialogRequest& request) {
  if (const TaskDialogScript script = scripts().current()) return script(request);
  if (const TaskDialogPresenter presenter = presenters().current()) {
    // An empty result falls through to the default answer; a dialog the user closed is a filled
    // answer without a button and returns here.
    if (std::optional<TaskDialogAnswer> answer = presenter(request)) return *answer;
  }
  // Reports the dialog as shown; without a default or buttons, the answer equals that of a closed
  // dialog.
  return {true, defaultButtonOf(request)};
}

}  // namespace qv::platform
