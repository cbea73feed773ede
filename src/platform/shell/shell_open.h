// Copyright Quorvane. All rights reserved.
// The shell's "open" verb: shows a file or folder in the program the desktop uses for it.
//
// Here that is the desktop's opener (xdg-open), started detached; the path is handed on
// unchanged as one argument, never through a shell. A test may install a script that
// sees every request in place of the desktop.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/window/window_handle.h"

namespace qv::platform {

struct ShellOpenRequest {
  WindowHandle owner = nullptr;  // null: no owner
  std::filesystem::path path;
};

// Answers whether the path was opened.
using ShellOpenScript = std::function<bool(const ShellOpenRequest&)>;

// Installs a script for every later request and answers the one it replaces; an empty
// script restores the desktop's opener.
ShellOpenScript setShellOpenScript(ShellOpenScript script);

// False for an empty path or when the opener could not be started.
bool shellOpen(const ShellOpenRequest& request);

}  // namespace qv::platform
