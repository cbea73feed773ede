// Copyright Quorvane. All rights reserved.
// Where the installer's hosts live on this platform, and how the installer's manifest
// texts, which name folders and files the way the suite names them everywhere, become
// paths here.
//
// Roots, each redirectable so tests run in a temporary root:
//
//   root              variable              default      holds
//   common files      QV_COMMON_FILES_DIR   /usr         OFX/Plugins, the OpenFX folder every
//                                                        Linux host scans (/usr/OFX/Plugins)
//   program files     QV_PROGRAM_FILES_DIR  /opt         the suite's common folder
//                     (platform/folders)                 Quorvane/Kite Suite/Common/v3, and
//                                                        host applications (/opt/resolve)
//   process table     QV_PROC_DIR           /proc        one folder per running process
//
// Like the other known folders, an empty variable counts as unset; a relative value is
// refused (the default is used, never the current directory).
//
// Manifest texts use '\' between parts and the bundle layout and library names of the
// suite's other builds. `manifestPath` and `platformFileName` turn them into this
// platform's: '\' becomes '/', a bundle's "Contents\Win64" becomes "Contents/Linux-x86-64",
// and the model runtime's libraries take their Linux shared-object names (the names the
// skin effect loads them by from the suite's common folder). Nothing else is renamed.
// None of these functions keeps state; only the process functions touch the file system.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

std::filesystem::path commonFilesFolder();
std::filesystem::path processTableFolder();

// The path a manifest text names on this platform; the empty path for an empty text.
std::filesystem::path manifestPath(std::string_view text);
// The file name a manifest file entry names on this platform.
std::string platformFileName(std::string_view name);

// A host application's location below the program-files folder: folder, sub-folder and
// executable. Hosts with a Linux build are looked for where that build installs
// (DaVinci Resolve: resolve/bin/resolve); every other location is kept as given.
struct ProgramLocation {
  std::string folder;
  std::string subFolder;
  std::string file;
};
ProgramLocation platformProgramLocation(std::string_view folder, std::string_view subFolder,
                                        std::string_view file);
// The executable name under which a host runs here ("Resolve.exe" runs as "resolve");
// other names unchanged.
std::string platformExecutableName(std::string_view name);

// One running process: its id and the file name of its executable (from the "exe" link of
// its process-table folder, or its "comm" name when the link can't be read).
struct ProcessEntry {
  std::int32_t id = 0;
  std::string executableName;
};
// The running processes in ascending id order; empty when the table can't be read.
std::vector<ProcessEntry> listProcesses();
// The full path of the process's executable; empty when it can't be read.
std::filesystem::path processExecutablePath(std::int32_t id);

}  // namespace qv::platform
