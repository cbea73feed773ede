// Copyright Quorvane. All rights reserved.
// Host locations, manifest path mapping and the process table of this platform.
#include "platform/installer/host_locations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

namespace qv::platform {
namespace {

namespace fs = std::filesystem;

// Unset, empty and relative values all end in the fallback, so the result is absolute as long as
// the fallback is.
fs::path absoluteVariable(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  fs::path path(value);
  return path.is_absolute() ? path : fs::path(fallback);
}

// Library names of the skin effect's model runtime, as the suite names them and as this
// platform's builds are named.
struct Rename {
  std::string_view given;
  std::string_view here;
};
constexpr std::array<Rename, 2> kLibraryNames{{
    {"onnxruntime.dll", "libonnxruntime.so.1"},
    {"DirectML.dll", "libdirectml.so"},
}};

struct ProgramRename {
  ProgramLocation given;
  ProgramLocation here;
  std::string_view process;  // the name the host's process runs under here
};
// Built on first call, since the entries hold std::string members.
const std::array<ProgramRename, 1>& programRenames() {
  static const std::array<ProgramRename, 1> renames{{
      {{"Blackmagic Design", "DaVinci Resolve", "Resolve.exe"}, {"resolve", "bin", "resolve"}, "resolve"},
  }};
  return renames;
}

// Accepts a name only if all of it is a positive number: "123" gives 123, while "self", "12a",
// "-5" and values too large for 32 bits give nothing. This keeps the other entries of the process
// table out of the list.
std::optional<std::int32_t> processId(const std::string& name) {
  std::int32_t id = 0;
  const char* end = name.data() + name.size();
  auto [stop, error] = std::from_chars(name.data(), end, id);
  if (error != std::errc() || stop != end || id <= 0) return std::nullopt;
  return id;
}

// An unreadable file gives an empty name; getline also drops the closing line feed.
std::string commName(const fs::path& folder) {
  std::ifstream in(folder / "comm");
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace

fs::path commonFilesFolder() { return absoluteVariable("QV_COMMON_FILES_DIR", "/usr"); }

fs::path processTableFolder() { return absoluteVariable("QV_PROC_DIR", "/proc"); }

fs::path manifestPath(std::string_view text) {
  std::string slashed(text);
  // A backslash is an ordinary file name character here, so it must be replaced before fs::path
  // splits the text into parts.
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  fs::path mapped;
  bool afterContents = false;
  for (const fs::path& part : fs::path(slashed)) {
    // Only a "Win64" directly after "Contents" changes: "A\Contents\Win64\b" becomes
    // "A/Contents/Linux-x86-64/b", but "A\Win64\b" becomes "A/Win64/b". Case matters.
    mapped /= (afterContents && part == "Win64") ? fs::path("Linux-x86-64") : part;
    // Set after the part is mapped, so the test above sees the part before it.
    afterContents = part == "Contents";
  }
  return mapped;
}

std::string platformFileName(std::string_view name) {
  for (const Rename& rename : kLibraryNames) {
    if (name == rename.given) return std::string(rename.here);
  }
  return std::string(name);
}

// All three names must match exactly; a partial match returns the location as given.
ProgramLocation platformProgramLocation(std::string_view folder, std::string_view subFolder,
                                        std::string_view file) {
  for (const ProgramRename& rename : programRenames()) {
    if (rename.given.folder == folder && rename.given.subFolder == subFolder &&
        rename.given.file == file) {
      return rename.here;
    }
  }
  return {std::string(folder), std::string(subFolder), std::string(file)};
}

// Looks at the file name alone, because a process name carries no folder.
std::string platformExecutableName(std::string_view name) {
  for (const ProgramRename& rename : programRenames()) {
    if (rename.given.file == name) return std::string(rename.process);
  }
  return std::string(name);
}

std::vector<ProcessEntry> listProcesses() {
  std::vector<ProcessEntry> processes;
  std::error_code error;
  // The error_code forms keep the walk from throwing. A failed step ends the loop, and the partial
  // list is then discarded.
  for (fs::directory_iterator it(processTableFolder(), error), end; !error && it != end;
       it.increment(error)) {
    const auto id = processId(it->path().filename().string());
    if (!id) continue;
    std::string name = processExecutablePath(*id).filename().string();
    // The "exe" link is often unreadable for other users' processes. Linux cuts "comm" to 15
    // characters, so a long name may arrive shortened.
    if (name.empty()) name = commName(it->path());
    processes.push_back({*id, std::move(name)});
  }
  if (error) return {};
  // Directory order is unspecified, so the ascending order is made here.
  std::sort(processes.begin(), processes.end(),
            [](const ProcessEntry& a, const ProcessEntry& b) { return a.id < b.id; });
  return processes;
}

// Reads the link's text without following it, so the target need not exist.
fs::path processExecutablePath(std::int32_t id) {
  std::error_code error;
  fs::path target = fs::read_symlink(processTableFolder() / std::to_string(id) / "exe", error);
  return error ? fs::path() : target;
}

}  // namespace qv::platform
