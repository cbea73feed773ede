// Copyright Quorvane. All rights reserved.
#include "app/host_executable.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/version/version_info.h"

namespace qv::app {
namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters are lowered: the host names are ASCII, and the comparison must not
// depend on the process locale.
bool pathEndsWithName(const std::filesystem::path& path, std::string_view name) {
  const std::string& text = path.native();
  return text.size() >= name.size() &&
         std::equal(name.begin(), name.end(), text.end() - static_cast<std::ptrdiff_t>(name.size()),
                    [](char n, char c) { return n == lowerAscii(c); });
}

bool isHostProcess(std::string_view exeName, ExeVersion& version,
                   const std::filesystem::path& processPath) {
  if (!pathEndsWithName(processPath, exeName)) return false;
  // The version is read from the path as it is: on a case-sensitive file system a
  // lower-cased path would name no file.
  version = getExeVersion(processPath);
  return true;
}

}  // namespace

std::filesystem::path getProcessExePath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : path;
}

ExeVersion getExeVersion(const std::filesystem::path& path) {
  const std::optional<platform::FixedVersion> fixed = platform::readFixedVersion(path);
  if (!fixed) return {};
  return {fixed->product[0], fixed->file[1], fixed->file[2], fixed->file[3]};
}

bool getAfterEffectsVersion(ExeVersion& version, const std::filesystem::path& processPath) {
  return isHostProcess("afterfx.exe", version, processPath);
}

bool getMediaEncoderVersion(ExeVersion& version, const std::filesystem::path& processPath) {
  return isHostProcess("adobe media encoder.exe", version, processPath);
}

bool getPremiereProVersion(ExeVersion& version, const std::filesystem::path& processPath) {
  return isHostProcess("adobe premiere pro.exe", version, processPath);
}

}  // namespace qv::app
