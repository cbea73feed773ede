// Copyright Quorvane. All rights reserved.
// The temporary root of the wizard tests, made by their main before any manifest is read
// or any host is looked for (both are taken once per process).
//
//   root/usr    common files: OFX/Plugins (the OpenFX folder) exists
//   root/opt    program files: Adobe/Common/Plug-ins/7.0/MediaCore exists and, unless the
//               program runs without host applications, DaVinci Resolve is installed
//   root/home   application data (config) and the user's trash (share/Trash)
//   root/tmp    the temporary folder: work folder and logs
//   root/proc   the process table, empty: no host is running
#pragma once

#include <filesystem>

namespace installer::test {

const std::filesystem::path& root();
inline std::filesystem::path ofxFolder() { return root() / "usr/OFX/Plugins"; }
inline std::filesystem::path mediaCoreFolder() { return root() / "opt/Adobe/Common/Plug-ins/7.0/MediaCore"; }

}  // namespace installer::test
