// Copyright Quorvane. All rights reserved.
// The installer's manifests: which plug-ins exist for which hosts, which files make up each
// and where each goes.
//
// Two manifests are built into the program as JSON text. The install manifest names the
// current release's files; the uninstall manifest names where earlier releases put theirs,
// so installing or removing a plug-in also removes what an older release left. Each is read
// once per process, on first use of its view, into `ManifestPlugin` records whose every
// variable reference ('$' and a name of ASCII letters, digits and '_') is already resolved
// against the host variables of this machine (host_folders.h) and the manifest's own
// variables; later changes of the host folders are not seen. A text that fails to parse, or
// has no "v1" member, is an empty list. An error raised while the host variables are
// gathered propagates out of the first call of the view (which then stays unbuilt).
//
// Manifest texts name folders with '\' and in the suite's common layout; they become paths
// of this platform when a record is made (platform::manifestPath), and a file's name
// becomes this platform's file name only where the file is reached on disk
// (destinationPath, payloadPath). A reference that nothing defines stays in the text, so a
// destination whose host folder is missing is a relative path: the drivers act only on
// paths that isActionablePath (host_folders.h) accepts.
//
// Texts of manifest data are narrow (UTF-8), titles wide. The views are process-wide and
// read-only; their first build is safe from any thread, everything else is the installer's
// one thread.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "installer/engine/codes.h"
#include "installer/engine/host_folders.h"

namespace installer {

struct ManifestFile {
  std::string name;               // file name as the manifest gives it, expanded
  std::filesystem::path src;      // payload sub-folder holding the file; empty: the payload folder
  std::filesystem::path dst;      // destination folder
  std::vector<std::string> write; // when not empty, the file is written from these lines
  bool main = false;              // the plug-in's library, whose version the listing reports
  bool run = false;               // kept; nothing acts on it
  bool zip = false;               // kept; nothing acts on it
};

struct ManifestPlugin {
  std::string name;  // plug-in id, such as "VVL"
  std::string host;  // host id, such as "DVC"
  std::int32_t licver = 0;
  std::vector<ManifestFile> files;  // groups replaced by their entries
};

// Orders plug-ins by name, then host (byte strings), then licver.
struct PluginKey {
  std::string name;
  std::string host;
  std::int32_t licver = 0;
  auto operator<=>(const PluginKey&) const = default;
};
PluginKey pluginKey(const ManifestPlugin& plugin);

HostCode hostCode(const ManifestPlugin& plugin);
ProductCode productCode(const ManifestPlugin& plugin);
std::wstring pluginTitle(const ManifestPlugin& plugin);

// Where a file goes: its destination folder joined with its name on this platform.
std::filesystem::path destinationPath(const ManifestFile& file);
// Where a file to copy lies in the unpacked payload folder.
std::filesystem::path payloadPath(const std::filesystem::path& payloadFolder,
                                  const ManifestFile& file);

// The plug-ins of a manifest view, in manifest order.
using ManifestView = std::vector<std::reference_wrapper<const ManifestPlugin>>;
// The plug-ins whose host category is one of `categories` (numbers as HostCategory);
// every plug-in when the list is empty.
ManifestView installManifest(const std::vector<int>& categories);
ManifestView uninstallManifest(const std::vector<int>& categories);

// The built-in texts.
std::string_view installManifestText();
std::string_view uninstallManifestText();

// Reads one manifest text against the host variables.
std::vector<ManifestPlugin> parseManifest(std::string_view text, const VariableMap& hostVariables);

// Replaces every reference to a name of `variables` by its value, expanded in turn (a
// value may refer to further variables). A reference to an unknown name, an empty name
// and a '$' at the end stay as written. A reference met while its own value is being
// expanded (a variable that refers to itself, directly or through others) stays as
// written too, so every expansion ends.
std::string expandVariables(std::string_view text, const VariableMap& variables);

// Doubles the backslashes inside each double-quoted part of a line, keeping the quotes,
// so the paths inside the quoted strings of Lightroom preset files survive; text outside
// quotes is unchanged.
std::string quoteWriteLine(std::string_view line);

}  // namespace installer
