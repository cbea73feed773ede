// Copyright Quorvane. All rights reserved.
// The system's save-file dialog and folder picker.
//
// This stand-in has no screen to show a dialog on, so every dialog answers as if the user
// had cancelled it, unless a script is installed: then the script sees the full request
// and gives the answer in the user's place. Tests use that to choose a path. A save dialog
// that is shown asks before it overwrites an existing file, accepts only names in folders
// that exist and leaves the process's working folder as it was, so callers ask none of it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "platform/window/window_handle.h"

namespace qv::platform {

struct SaveFileDialogRequest {
  WindowHandle owner = nullptr;
  std::wstring fileName;  // the name the dialog starts with
  // Pairs of a display name and a pattern ("LUT Files (*.cube)", "*.cube"), each text
  // closed by a zero character; the list ends where the text ends.
  std::wstring filter;
  std::wstring title;
  std::wstring defaultExtension;  // added to a typed name without one; empty for none
};

struct FolderDialogRequest {
  WindowHandle owner = nullptr;
  std::wstring title;
  std::wstring initialFolder;  // where the picker opens; empty for the system's choice
};

using DialogRequest = std::variant<SaveFileDialogRequest, FolderDialogRequest>;

// The chosen path, or nothing when the user cancelled.
using DialogAnswer = std::optional<std::wstring>;

// Answers a dialog in the user's place. Called on the thread that opened the dialog.
using DialogScript = std::function<DialogAnswer(const DialogRequest&)>;

// Installs a script for every later dialog and answers the one it replaces; an empty
// script restores the default answer, cancelled.
DialogScript setDialogScript(DialogScript script);
// Whether a script answers the dialogs.
bool dialogScripted();

DialogAnswer showSaveFileDialog(const SaveFileDialogRequest& request);
DialogAnswer showFolderDialog(const FolderDialogRequest& request);

}  // namespace qv::platform
