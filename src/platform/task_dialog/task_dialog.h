// Copyright Quorvane. All rights reserved.
// The system's task dialog: a main instruction and a content text under a title, with an
// icon and buttons of the caller's own, modal over its owner window.
//
// Where there is no screen to show the dialog on, the dialog counts as answered at once
// with its default button, as the message box counts as closed with OK. A test may install
// a script that answers in the user's place: with a button id, by closing the dialog (no
// button), or as a dialog that failed to open. Without a script, the presenter that the
// user-interface layer installs shows the dialog on the display, when there is one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/window_handle.h"

namespace qv::platform {

enum class TaskDialogIcon { information };

struct TaskDialogButton {
  int id = 0;
  std::wstring text;
};

struct TaskDialogRequest {
  WindowHandle owner = nullptr;  // null: no owner
  std::wstring title;
  std::wstring mainInstruction;
  std::wstring content;
  TaskDialogIcon icon = TaskDialogIcon::information;
  std::vector<TaskDialogButton> buttons;  // in the order shown
  int defaultButton = 0;                  // the id of the default button; 0: the first
};

struct TaskDialogAnswer {
  bool shown = true;                // false: the dialog failed to open
  std::optional<int> button;        // the id of the button pressed; none: closed
};

using TaskDialogScript = std::function<TaskDialogAnswer(const TaskDialogRequest&)>;

// Installs a script for every later dialog and answers the one it replaces; an empty
// script restores the default answer.
TaskDialogScript setTaskDialogScript(TaskDialogScript script);

// Shows the dialog on the display and answers as the user did; none when there is no
// display to show it on (the default button then answers).
using TaskDialogPresenter = std::function<std::optional<TaskDialogAnswer>(const TaskDialogRequest&)>;

// Installs the presenter for every later dialog that no script answers and answers the
// one it replaces; an empty presenter restores the default answer.
TaskDialogPresenter setTaskDialogPresenter(TaskDialogPresenter presenter);

// The button the default answer and Enter give: the request's default, else its first
// button; none without either.
std::optional<int> defaultButtonOf(const TaskDialogRequest& request);

// Returns when the user has answered.
TaskDialogAnswer showTaskDialog(const TaskDialogRequest& request);

}  // namespace qv::platform
