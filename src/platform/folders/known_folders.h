// Copyright Quorvane. All rights reserved.
// The standard per-user and per-machine folders of this platform.
//
// Each folder comes from an environment variable of our own first, so a test (or a user)
// can move every root the plug-ins read or write into a folder of its choice:
//
//   folder          variables, first set one wins          default
//   AppData         QV_APPDATA_DIR, XDG_CONFIG_HOME         $HOME/.config
//   Data            QV_DATA_DIR, XDG_DATA_HOME              $HOME/.local/share
//   ProgramFiles    QV_PROGRAM_FILES_DIR                    /opt
//   Temp            QV_TEMP_DIR, TMPDIR, XDG_RUNTIME_DIR    /tmp
//
// An empty variable counts as unset. Only absolute paths are accepted: a relative
// XDG_CONFIG_HOME, XDG_DATA_HOME, TMPDIR or XDG_RUNTIME_DIR is ignored (the XDG rule), while a relative QV_* value gives
// no folder at all, so a mistyped redirection can never fall through to the real home
// folder or to the host's current directory. Nothing here touches the file system.
#pragma once

#include <filesystem>
#include <optional>

namespace qv::platform {

enum class KnownFolder {
  AppData,       // the user's application-data (configuration) folder
  Data,          // the user's data folder, which holds the trash
  ProgramFiles,  // where the suite's shared runtime files are installed
  Temp,          // the temporary folder
};

// The folder's path, or nothing when its variables and default give no absolute path.
std::optional<std::filesystem::path> knownFolder(KnownFolder folder);

}  // namespace qv::platform
