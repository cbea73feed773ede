// Copyright Quorvane. All rights reserved.
// Host folders, detectors, host variables and the running-process check.
#include "installer/engine/host_folders.h"

#include <algorithm>
#include <cwctype>
#include <system_error>

#include "platform/installer/host_locations.h"
#include "util/files.h"
#include "util/utf16.h"

namespace installer {
namespace {

namespace fs = std::filesystem;


// Locates host folders and programs under a few base folders and derives from them what the
// installer may touch. The folder functions feed both the detectors and hostVariables(), whose
// values become hostRoots(), the limits that isActionablePath() tests a path against. Folder tests
// raise on unexpected errors, while program tests answer false. The variables and roots are
// computed anew on each call, so they follow folders that appear or vanish between calls.
OptionalPath ifExists(fs::path path) {
  if (!existsOrRaise(path)) return std::nullopt;
  return path;
}

// Only joins the parts; whether the result exists is left to the caller. Empty only when the base
// folder is unknown.
OptionalPath appDataFolder(std::initializer_list<const char*> parts) {
  auto folder = qv::util::GetAppDataFolder();
  if (!folder) return std::nullopt;
  for (const char* part : parts) *folder /= part;
  return folder;
}

// The folder function is not called in Application mode, nor in Both when the application test
// fails, so its file-system errors cannot surface there.
bool detect(DetectMode mode, bool (*application)(), OptionalPath (*folder)()) {
  switch (mode) {
    case DetectMode::Application: return application();
    case DetectMode::PluginFolder: return folder().has_value();
    case DetectMode::Both: return application() && folder().has_value();
  }
  return false;
}

std::wstring lowerCase(std::wstring_view text) {
  std::wstring lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return lower;
}

// An absent folder leaves the name undefined instead of defining it as empty, which would turn a
// destination built on it into a path from the root.
void define(VariableMap& variables, const char* name, const OptionalPath& folder) {
  if (folder) variables[name] = folder->string();
}

}  // namespace

bool existsOrRaise(const fs::path& path) {
  std::error_code error;
  const bool exists = fs::exists(path, error);
  // A missing entry, or a path that runs through a plain file, is ordinary absence. Anything else,
  // such as denied access, is raised so that an unreadable folder is not taken for a missing one.
  if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
    throw fs::filesystem_error("exists", path, error);
  }
  return exists;
}

fs::path GetCommonFilesFolder() { return qv::platform::commonFilesFolder(); }

OptionalPath GetPhotoshopPluginFolder() {
  return ifExists(GetCommonFilesFolder() / "Adobe" / "Plug-Ins" / "CC");
}

OptionalPath GetOfxPluginFolder() { return ifExists(GetCommonFilesFolder() / "OFX" / "Plugins"); }

OptionalPath GetLightroomFolder() { return appDataFolder({"Adobe", "Lightroom"}); }

OptionalPath GetAffinityPluginFolder(int version) {
  OptionalPath folder;
  if (version == 2) folder = appDataFolder({"Affinity", "Photo", "2.0", "Plugins"});
  if (version == 3) folder = appDataFolder({"Affinity", "Affinity", "3.0", "Plugins"});
  // Reached for an unknown version as well as for an unknown application-data folder.
  if (!folder) return std::nullopt;
  return ifExists(*folder);
}

OptionalPath GetMediaCoreFolder() {
  return ifExists(qv::util::GetProgramFilesFolder() / "Adobe" / "Common" / "Plug-ins" / "7.0" /
                  "MediaCore");
}

bool programFileExists(std::string_view a, std::string_view b, std::string_view c) {
  // The three names are first translated to their location on this platform, so callers pass one
  // set of names everywhere.
  const auto here = qv::platform::platformProgramLocation(a, b, c);
  std::error_code error;
  const bool exists = fs::exists(
      qv::util::GetProgramFilesFolder() / here.folder / here.subFolder / here.file, error);
  return !error && exists;
}

bool programFileExistsInMatchingFolder(std::string_view a, std::string_view b,
                                       std::string_view c, std::string_view d) {
  std::error_code error;
  // A missing or unreadable parent sets the error at once and the loop body never runs; a failing
  // step forward ends the search with false.
  for (fs::directory_iterator it(qv::util::GetProgramFilesFolder() / a, error), end;
       !error && it != end; it.increment(error)) {
    // Kept apart from the loop's error, so that one unreadable entry is skipped and the search
    // goes on.
    std::error_code entryError;
    if (!it->is_directory(entryError) || entryError) continue;
    // Looks for a part of the text, so folder names with a version suffix match too.
    if (it->path().string().find(b) == std::string::npos) continue;
    const fs::path file = c.empty() ? it->path() / d : it->path() / c / d;
    if (fs::exists(file, entryError) && !entryError) return true;
  }
  return false;
}

bool detectPhotoshop(DetectMode mode) {
  return detect(
      mode, [] { return programFileExistsInMatchingFolder("Adobe", "Photoshop", "", "Photoshop.exe"); },
      GetPhotoshopPluginFolder);
}

bool detectLightroom(DetectMode mode) {
  return detect(
      mode, [] { return programFileExists("Adobe", "Adobe Lightroom Classic", "Lightroom.exe"); },
      GetLightroomFolder);
}

// The folder test looks at version 3 only, although hostVariables() also offers the version 2
// folder.
bool detectAffinity(DetectMode mode) {
  return detect(
      mode, [] { return programFileExists("Affinity", "Affinity", "Affinity.exe"); },
      [] { return GetAffinityPluginFolder(3); });
}

// Shares its plug-in folder with Premiere Pro, so PluginFolder mode cannot tell the two hosts
// apart.
bool detectAfterEffects(DetectMode mode) {
  return detect(
      mode,
      [] {
        return programFileExistsInMatchingFolder("Adobe", "After Effects", "Support Files",
                                                 "AfterFX.exe");
      },
      GetMediaCoreFolder);
}

bool detectPremierePro(DetectMode mode) {
  return detect(
      mode,
      [] {
        return programFileExistsInMatchingFolder("Adobe", "Premiere Pro", "",
                                                 "Adobe Premiere Pro.exe");
      },
      GetMediaCoreFolder);
}

bool detectResolve(DetectMode mode) {
  return detect(
      mode, [] { return programFileExists("Blackmagic Design", "DaVinci Resolve", "Resolve.exe"); },
      GetOfxPluginFolder);
}

VariableMap hostVariables() {
  VariableMap variables;
  define(variables, "CC", GetPhotoshopPluginFolder());
  define(variables, "APPS", qv::util::GetProgramFilesFolder());
  // Tests only that the application-data folder is known, so these three variables can name
  // folders that do not exist yet.
  if (const OptionalPath lightroom = GetLightroomFolder()) {
    define(variables, "LR_EXPORTPRESETS", *lightroom / "Export Presets");
    define(variables, "LR_EXTERNAL_EDITOR_PRESETS", *lightroom / "External Editor Presets");
    define(variables, "LR_MODULES", *lightroom / "Modules");
  }
  define(variables, "AF2", GetAffinityPluginFolder(2));
  define(variables, "AF3", GetAffinityPluginFolder(3));
  define(variables, "AEPP", GetMediaCoreFolder());
  define(variables, "OFX", GetOfxPluginFolder());
  return variables;
}

std::vector<fs::path> hostRoots() {
  std::vector<fs::path> roots;
  for (const auto& [name, value] : hostVariables()) roots.emplace_back(value);
  // The map iterates by variable name, so the paths need a sort of their own.
  std::sort(roots.begin(), roots.end());
  return roots;
}

bool isActionablePath(const fs::path& path, const std::vector<fs::path>& roots) {
  if (!path.is_absolute() || path.native().find('$') != std::string::npos) return false;
  // The comparison below works on the text of the paths, so a ".." part is refused first, wherever
  // it stands.
  for (const fs::path& part : path) {
    if (part == "..") return false;
  }
  return std::any_of(roots.begin(), roots.end(), [&](const fs::path& root) {
    const fs::path inside = path.lexically_relative(root);
    // With root /a/b, the path /a/b/c/x gives "c/x" and passes, while /a/b itself gives "." and
    // /a/c gives "../c", and both are refused. A first part starting with a dot, as in /a/b/.x, is
    // refused too. The empty test must come first, since front() needs a character.
    return !inside.empty() && inside.native().front() != '.';
  });
}

RunningHost findRunningProcess(std::wstring_view name) {
  RunningHost host{{}, std::wstring(name), false};
  if (name.empty()) return host;
  // The name is mapped to its platform form before lowering, and both sides are lowered, so the
  // match ignores case but needs the whole name.
  const std::wstring wanted =
      lowerCase(qv::util::utf8ToWide(qv::platform::platformExecutableName(qv::util::wideToUtf8(name))));
  for (const qv::platform::ProcessEntry& process : qv::platform::listProcesses()) {
    if (lowerCase(qv::util::utf8ToWide(process.executableName)) != wanted) continue;
    host.path = qv::util::utf8ToWide(findProcessModulePath(process.id).string());
    // Set even when the path could not be read, so callers must test this flag and not the path.
    host.found = true;
    break;
  }
  return host;
}

fs::path findProcessModulePath(std::int32_t processId) {
  return qv::platform::processExecutablePath(processId);
}

}  // namespace installer
