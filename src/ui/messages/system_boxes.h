// Copyright Quorvane. All rights reserved.
// The system's message box and task dialog shown by the toolkit on a display: a message
// box of no type with the information icon, the caption as its title and OK, and the task
// dialog box, each modal over the request's owner window. Without a display they decline
// and the system's default answer stands. Each process's composition root installs them
// once, before any box is shown; a test's script still goes first.
#pragma once

#include <optional>

#include "platform/message_box/message_box.h"
#include "platform/task_dialog/task_dialog.h"

namespace qv::ui {

void presentMessageBox(const qv::platform::MessageBoxRequest& request);
// None when there is no display.
std::optional<qv::platform::TaskDialogAnswer> presentTaskDialog(const qv::platform::TaskDialogRequest& request);

// Installs both presenters; later calls change nothing.
void installSystemBoxPresenters();

}  // namespace qv::ui
