// Copyright Quorvane. All rights reserved.
#include "installer/engine/system_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "installer/engine/host_folders.h"
#include "platform/folders/known_folders.h"
#include "platform/io/write_all.h"
#include "platform/registry/user_registry.h"
#include "platform/trash/trash.h"
#include "platform/version/version_info.h"
#include "util/utf16.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

// Carries out the installer's small file, version and registry jobs with std::filesystem, a few
// POSIX calls and the platform layer. Copying, writing and folder deletion act on the name itself
// and not on what a link there points to: a copy arrives by rename, a write opens with O_NOFOLLOW,
// and a folder is judged by its own status. maskLogPath relies on relativePath to tell inside from
// outside, and removeLegacyUninstallKeys deletes a key only after hasMakerPublisher accepts it.
constexpr std::wstring_view kNoText = L"N/A";

std::wstring versionText(const qv::platform::VersionNumbers& numbers) {
  return qv::util::utf8ToWide(
      fmt::format("{}.{}.{}.{}", numbers[0], numbers[1], numbers[2], numbers[3]));
}

constexpr std::array<std::string_view, 4> kLegacyUninstallKeys = {
    "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kite Suite",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kite Suite",
    "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pro Kite Suite",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Pro Kite Suite",
};

}  // namespace

FileVersionInfo readFileVersionInfo(const fs::path& path) {
  FileVersionInfo info;
  if (path.empty() || !existsOrRaise(path)) return info;
  const auto version = qv::platform::readFixedVersion(path);
  if (!version || (version->file[0] == 0 && version->file[1] == 0)) return info;
  info.major = version->file[0];
  info.minor = version->file[1];
  info.build = version->file[2];
  info.revision = version->file[3];
  for (std::wstring* text : {&info.companyName, &info.fileDescription, &info.internalName,
                             &info.legalCopyright, &info.originalFilename, &info.productName}) {
    *text = kNoText;
  }
  info.fileVersion = versionText(version->file);
  info.productVersion = versionText(version->product);
  info.valid = true;
  return info;
}

bool fileExists(const fs::path& path) {
  std::error_code error;
  return !path.empty() && fs::exists(path, error) && !error;
}

bool copyFileToFolder(const fs::path& source, const fs::path& folder) {
  std::error_code error;
  if (source.empty() || folder.empty() || !fs::is_regular_file(source, error)) return false;
  fs::create_directories(folder, error);
  if (error) return false;
  // A fresh file beside the target, renamed over it: a link planted under the target's name
  // is replaced, never written through.
  const fs::path target = folder / source.filename();
  const fs::path partial = folder / ("." + source.filename().string() + ".partial");
  // copy_file with no options fails when its target exists, so a partial file left by an
  // interrupted run has to go first. The error of this removal doesn't matter, because copy_file
  // sets it anew.
  fs::remove(partial, error);
  fs::copy_file(source, partial, fs::copy_options::none, error);
  // The partial file lies in the same folder as the target, so the rename stays within one file
  // system and swaps the name in one step.
  if (!error) fs::rename(partial, target, error);
  if (!error) return true;
  fs::remove(partial, error);
  return false;
}

bool recycleFile(const fs::path& file) { return qv::platform::moveToTrash(file); }

bool deleteFolder(const fs::path& folder) {
  std::error_code error;
  // symlink_status doesn't follow a link, so a link to a directory has the type of a link and
  // fails the test.
  if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, error)) || error) {
    return false;
  }
  fs::remove_all(folder, error);
  return !error;
}

bool isOwnFolder(const fs::path& folder) {
  struct stat info {};
  // lstat describes a link itself, so S_ISDIR is false for it. The owner is compared with the
  // effective user, the one whose rights file operations use.
  return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

bool writeFileBytes(const fs::path& path, std::span<const std::uint8_t> bytes, bool append) {
  if (path.empty() || bytes.empty()) return false;
  // Never through a link planted under the name: the installer writes with high rights.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC);
  int fd;
  // A signal can interrupt open before it has done anything, so EINTR means try again; other
  // errors end the loop.
  do {
    fd = ::open(path.c_str(), flags, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const bool written = qv::platform::writeAll(fd, bytes) && ::fsync(fd) == 0;
  // close comes first in the condition so that the descriptor is released even when the write or
  // the flush failed.
  return ::close(fd) == 0 && written;
}

fs::path relativePath(const fs::path& path, const fs::path& base) {
  return path.lexically_relative(base);
}

std::string maskLogPath(const fs::path& path) {
  const auto roaming = qv::platform::knownFolder(qv::platform::KnownFolder::AppData);
  if (!path.empty() && roaming && !roaming->empty()) {
    const std::string inside = relativePath(path, *roaming).string();
    // With "/p/roam" as the folder, "/p/roam/x/a.log" gives "x/a.log" here, and the seven
    // characters of the folder are cut off to log "[User AppData Roaming]/x/a.log". "/p/other"
    // gives "../other" and is logged in full.
    if (!inside.empty() && inside.front() != '.') {
      return "[User AppData Roaming]" + path.string().substr(roaming->string().size());
    }
  }
  return path.string();
}

bool hasMakerPublisher(std::string_view key) {
  if (key.empty()) return false;
  const auto publisher = qv::platform::readUserRegistryValue(key, "Publisher");
  // The maker's name may stand anywhere in the value, in this letter case; a key without a
  // readable value doesn't match.
  return publisher && publisher->find("Quorvane") != std::string::npos;
}

bool removeLegacyUninstallKeys() {
  for (const std::string_view key : kLegacyUninstallKeys) {
    // The result of the deletion is dropped, so a key that can't be deleted doesn't keep the later
    // ones from being tried.
    if (hasMakerPublisher(key)) qv::platform::deleteUserRegistryKey(key);
  }
  return true;
}

}  // namespace installer
