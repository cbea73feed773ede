// Copyright Quorvane. All rights reserved.
// The install and uninstall drivers: the installer's actual work once a wizard has the
// user's choice of plug-ins and hosts.
//
// The install driver writes the payload it carries (payload_archive.h) into a fresh work
// folder, unpacks it there, places each selected plug-in's files where the install
// manifest says, removes what earlier releases of the same plug-ins left elsewhere and
// deletes the work folder. The uninstall driver removes the selected plug-ins' files,
// current and earlier, and reports whether any video plug-in is still installed. Both log
// their steps (logger.h) and work on the video category only.
//
// Safety. The installer writes with high rights into folders other users may share:
// - the work folder (temporary folder / Quorvane / {GUID}) is made exclusively, private to
//   this user (mode 0700), inside a Quorvane folder that is a real folder of this user; an
//   existing work folder, or a link in its place, is refused and nothing is installed;
// - the payload is unpacked in-process and must match the table made with it at build
//   time, file for file, size and hash, or nothing is copied;
// - files are created and removed only at absolute paths with no variable reference left,
//   lying inside one of the host folders (host_folders.h: isActionablePath), so a
//   destination whose host folder is missing is refused rather than taken as relative.
//
// Failures are results, never exceptions, except where an existence test fails for
// another reason than "not found" in the installed-product listing (product_listing.h):
// that error ends the driver. Everything runs on the installer's one thread.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "installer/engine/codes.h"
#include "installer/engine/manifest.h"
#include "util/files.h"

namespace installer {

// The category list every driver step asks for: video only.
inline std::vector<int> videoCategories() { return {static_cast<int>(HostCategory::Video)}; }

// (host, product) to selected; only entries whose flag is true select a plug-in.
using PluginSelection = std::map<std::pair<HostCode, ProductCode>, bool>;
// The wizard's page category to its state; the drivers only require it not to be empty.
using CategoryStates = std::map<int, int>;

struct InstallResult {
  int code = 0;                     // 1 success, 0 failure
  std::vector<std::wstring> failed;  // titles of the plug-ins that failed (at most one)
};

enum class UninstallResult : int {
  InternalError = 0,
  Removed = 1,    // everything removed and no video plug-in left installed
  Remaining = 2,  // a removal failed or some video plug-in is still installed
};

// Paths in the text order of their strings.
struct PathTextOrder {
  bool operator()(const std::filesystem::path& a, const std::filesystem::path& b) const {
    return a.native() < b.native();
  }
};
using PathSet = std::set<std::filesystem::path, PathTextOrder>;

// temporary folder / "Quorvane" / "{D9B21902-F22D-45D1-AAEE-612B027F85E3}"; empty without
// a temporary folder.
std::filesystem::path workFolder();

// The payload: the archive's bytes and the text of the table of its files.
struct Payload {
  qv::util::Bytes archive;
  std::string table;
};
// The payload the program carries ("ZIP" 9000 and "ZIPTABLE" 9000 of its own module);
// empty parts for a resource it lacks.
Payload builtInPayload();

// Installs from the built-in payload. A payload that can't be written or unpacked fails
// the run before any file is placed, and its work folder is deleted, as it is after every
// run that placed files.
InstallResult installPlugins(const CategoryStates& states, const PluginSelection& selection);
InstallResult installPlugins(const CategoryStates& states, const PluginSelection& selection,
                             const Payload& payload);
UninstallResult uninstallPlugins(const CategoryStates& states, const PluginSelection& selection);

// The selected plug-ins of the video category by key; a key met again gets the later
// entry's files appended.
std::map<PluginKey, ManifestPlugin> selectedPlugins(const PluginSelection& selection);

// Makes the work folder afresh (see above) and writes the payload archive into it; the
// archive's path, or empty when the archive is empty, the folder can't be made or the
// archive is not fully written.
std::filesystem::path extractPayload(const qv::util::Bytes& archive);

// Places one plug-in's files from the unpacked payload folder: copies them, or writes
// those with write lines (joined by line feeds, no final one). Stops at the first failure.
bool installFiles(const std::filesystem::path& payloadFolder,
                  const std::vector<ManifestFile>& files);

// The existing files of the selected plug-ins, current and earlier releases, less those
// that installed plug-ins not selected still need.
PathSet removalCandidates(const std::vector<int>& categories, const PluginSelection& selection);
// The destinations of the plug-ins the listing shows as installed (or partly) and that the
// selection (when not empty) does not select.
PathSet filesOfOtherInstalledPlugins(const std::vector<int>& categories,
                                     const PluginSelection& selection, bool refresh);

// Moves the paths to the user's trash, then removes the folders that this emptied, up to
// but not including the root that holds them: `base` when not empty, else the host
// folders. Stops at the first path that can't be removed (nothing is pruned then).
bool removeFiles(const PathSet& paths, const std::filesystem::path& base);

}  // namespace installer
