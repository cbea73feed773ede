// Copyright Quorvane. All rights reserved.
// Host folders, host detection and the host variables of the installer.
//
// The installer asks three things of the machine it runs on: where each host keeps the
// plug-ins it loads (the folder functions), whether the host application is installed
// (the detectors) and whether it is running now (findRunningProcess). The present host
// folders, with the program-files folder, are the host variables the manifests'
// destinations are built from (manifest.h) and the roots up to which a removal prunes
// emptied folders.
//
// The folder functions build their paths from three bases: the common-files folder, the
// program-files folder and the user's application-data folder, each redirectable by its
// environment variable (platform/installer/host_locations.h, platform/folders). An
// optional path is present when the folder exists (Lightroom's: when the application-data
// folder is known). An existence test that fails for another reason than "not found"
// raises std::filesystem::filesystem_error named "exists"; the folder functions, the host
// variables and every detector in folder mode pass it on. The program-file tests, the
// detectors' application tests and the process look-ups turn every failure into false or
// an empty path. Nothing here keeps state; everything runs on the installer's one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

using OptionalPath = std::optional<std::filesystem::path>;

// Variable name to its value, narrow text.
using VariableMap = std::map<std::string, std::string>;

// Whether `path` exists; raises the file-system error named "exists" when its status cannot
// be read for another reason than its absence.
bool existsOrRaise(const std::filesystem::path& path);

std::filesystem::path GetCommonFilesFolder();

OptionalPath GetPhotoshopPluginFolder();  // common files / Adobe / Plug-Ins / CC
OptionalPath GetOfxPluginFolder();        // common files / OFX / Plugins
OptionalPath GetLightroomFolder();        // application data / Adobe / Lightroom
// Version 2: application data / Affinity / Photo / 2.0 / Plugins;
// version 3: application data / Affinity / Affinity / 3.0 / Plugins; other versions: none.
OptionalPath GetAffinityPluginFolder(int version);
OptionalPath GetMediaCoreFolder();  // program files / Adobe / Common / Plug-ins / 7.0 / MediaCore

// Whether program files / a / b / c exists.
bool programFileExists(std::string_view a, std::string_view b, std::string_view c);
// Whether some directory entry of program files / a whose full path contains b
// (case-sensitive) holds the entry c / d (d alone when c is empty).
bool programFileExistsInMatchingFolder(std::string_view a, std::string_view b,
                                       std::string_view c, std::string_view d);

enum class DetectMode : std::int32_t {
  Application = 0,   // is the host application installed
  PluginFolder = 1,  // does the host's plug-in folder exist
  Both = 2,          // the application test, then (only when it passes) the folder test
};

bool detectPhotoshop(DetectMode mode);
bool detectLightroom(DetectMode mode);
bool detectAffinity(DetectMode mode);
bool detectAfterEffects(DetectMode mode);
bool detectPremierePro(DetectMode mode);
bool detectResolve(DetectMode mode);

// CC, APPS, LR_EXPORTPRESETS, LR_EXTERNAL_EDITOR_PRESETS, LR_MODULES, AF2, AF3, AEPP and
// OFX, each defined when its folder is present (APPS always); built afresh on every call.
VariableMap hostVariables();

// The host variables' values as paths, in ascending order: the roots below which the
// installer may place and remove files.
std::vector<std::filesystem::path> hostRoots();

// Whether the installer may create or remove `path`: an absolute path with no variable
// reference ('$') and no ".." part left in it, lying strictly inside one of `roots`.
bool isActionablePath(const std::filesystem::path& path,
                      const std::vector<std::filesystem::path>& roots);

struct RunningHost {
  std::wstring path;  // full path of the running executable; empty when it can't be read
  std::wstring name;  // the executable name as asked for
  bool found = false;
};

// The first running process (lowest id) whose executable name equals `name`, ignoring
// letter case; a host's name is first mapped to the name it runs under here.
RunningHost findRunningProcess(std::wstring_view name);
// The full path of the process's executable, or the empty path.
std::filesystem::path findProcessModulePath(std::int32_t processId);

}  // namespace installer
