// Copyright Quorvane. All rights reserved.
// The temporary root of the driver tests, made by their main before any manifest is read.
//
//   root/usr    common files: OFX/Plugins (the OpenFX folder) exists
//   root/opt    program files: Adobe/Common/Plug-ins/7.0/MediaCore exists
//   root/home   application data (config) and the user's trash (share/Trash)
//   root/tmp    the temporary folder: work folder and logs
//   root/proc   the process table
#pragma once

#include <filesystem>

namespace installer::test {

const std::filesystem::path& root();
inline std::filesystem::path ofxFolder() { return root() / "usr/OFX/Plugins"; }
inline std::filesystem::path mediaCoreFolder() {
  return root() / "opt/Adobe/Common/Plug-ins/7.0/MediaCore";
}

// Empties every root again, keeping only the two host folders above.
void resetRoots();

}  // namespace installer::test
