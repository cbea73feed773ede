// Copyright Quorvane. All rights reserved.
// The system's message box: a text under a caption, with an icon and an OK button, modal
// over its owner window.
//
// Where there is no screen to show a box on, a box counts as closed with OK at once. A test
// may install a script that sees every box in the user's place, to check what the user
// would have been told. Without a script, the presenter that the user-interface layer
// installs shows the box on the display, when there is one.
#pragma once

#include <functional>
#include <string>

#include "platform/window/window_handle.h"

namespace qv::platform {

enum class MessageIcon { information };

struct MessageBoxRequest {
  WindowHandle owner = nullptr;  // null: no owner
  std::wstring text;
  std::wstring caption;
  MessageIcon icon = MessageIcon::information;
};

// Sees a box in the user's place. Called on the thread that shows the box.
using MessageBoxScript = std::function<void(const MessageBoxRequest&)>;

// Installs a script for every later box and answers the one it replaces; an empty script
// restores the default.
MessageBoxScript setMessageBoxScript(MessageBoxScript script);

// Shows a box on the display and returns when the user has closed it; returns at once when
// there is no display to show it on (the box then counts as closed with OK).
using MessageBoxPresenter = std::function<void(const MessageBoxRequest&)>;

// Installs the presenter for every later box that no script sees and answers the one it
// replaces; an empty presenter restores the default.
MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter);

// Returns when the user has closed the box.
void showMessageBox(const MessageBoxRequest& request);

}  // namespace qv::platform
