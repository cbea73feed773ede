// Copyright Quorvane. All rights reserved.
// Which host program the plug-in runs in, and that program's version.
//
// A host is recognised by the end of its executable's path, compared after lower-casing
// the path's ASCII letters: the path must end with the host's file name ("afterfx.exe",
// "adobe media encoder.exe", "adobe premiere pro.exe"), with or without a separator
// before it, so "/x/Support Files/AfterFX.exe" and "/x/myafterfx.exe" both name After
// Effects while "/x/afterfx.exe.bak" does not. Each check takes the process path as an
// argument that defaults to this process's executable, so any path can be tried.
#pragma once

#include <cstdint>
#include <filesystem>

namespace qv::app {

// An executable's version; all four numbers are 0 when it is not known.
struct ExeVersion {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t build = 0;
  std::int32_t revision = 0;

  bool operator==(const ExeVersion&) const = default;
};

// The full path of this process's executable; empty when the system does not tell it.
std::filesystem::path getProcessExePath();

// The version of the executable at `path` (platform/version/version_info.h): the major
// number from its product version, minor, build and revision from its file version. All
// zeros for an empty path and for an executable without a readable version.
ExeVersion getExeVersion(const std::filesystem::path& path);

// True when the process is the host named; then `version` receives the host executable's
// version, otherwise it is left as it was.
bool getAfterEffectsVersion(ExeVersion& version,
                            const std::filesystem::path& processPath = getProcessExePath());
bool getMediaEncoderVersion(ExeVersion& version,
                            const std::filesystem::path& processPath = getProcessExePath());
bool getPremiereProVersion(ExeVersion& version,
                           const std::filesystem::path& processPath = getProcessExePath());

}  // namespace qv::app
