// Copyright Quorvane. All rights reserved.
// The user's trash, where a removed file waits until the user restores it or empties the
// trash, in the desktop's shared layout: the file under "files", and beside it under
// "info" a "<name>.trashinfo" saying where it came from and when it was removed, so file
// managers can put it back.
//
// The trash is "Trash" in the user's data folder (KnownFolder::Data, redirectable by
// QV_DATA_DIR like every known folder).
#pragma once

#include <filesystem>
#include <optional>

namespace qv::platform {

std::optional<std::filesystem::path> trashFolder();

// Moves the file, folder or link (never what a link points to) into the trash under a
// name no trashed file has yet. False when it is missing, there is no trash, or it can't
// be moved; it then stays where it was.
bool moveToTrash(const std::filesystem::path& path);

}  // namespace qv::platform
