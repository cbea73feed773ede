// Copyright Quorvane. All rights reserved.
// The save-file dialog and the folder picker as the plug-ins use them. Both are modal
// over their owner window (null for none; the plug-ins pass none) and answer nothing
// when the user cancels.
//
// This platform's dialogs have no screen: unless a script answers them (platform/dialogs),
// a non-empty kDialogAnswerVariable in the environment (UTF-8) is the path every dialog
// answers. That is how a test or the demo chooses for a plug-in loaded as a module of its
// own, whose copy of these layers it cannot reach; without either, dialogs are cancelled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/window_handle.h"
#include "util/base64.h"

namespace qv::util {

inline constexpr const char* kDialogAnswerVariable = "QV_DIALOG_ANSWER";

struct FileType {
  std::wstring name;       // "LUT Files"
  std::wstring extension;  // "cube", or "*" for any
};

// Offers every file type in order ("All Files (*.*)" when there are none) and starts with
// the first 259 characters of `initialName`. A typed name without an extension gets the
// first type's extension that is not "*". Answers the chosen path.
std::optional<std::wstring> ShowSaveFileDialog(platform::WindowHandle owner,
                                               std::wstring_view initialName,
                                               const std::vector<FileType>& fileTypes,
                                               std::wstring_view title);

// Opens in the folder whose stored form `current` holds, when it has one. Answers the
// chosen folder with its stored form.
std::optional<StoredFolder> ShowFolderDialog(platform::WindowHandle owner,
                                             std::wstring_view title,
                                             const std::optional<StoredFolder>& current);

}  // namespace qv::util
