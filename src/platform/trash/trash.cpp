// Copyright Quorvane. All rights reserved.
#include "platform/trash/trash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/folders/known_folders.h"
#include "platform/io/write_all.h"

namespace qv::platform {
namespace {

namespace fs = std::filesystem;

// The path as the info file's "Path" key holds it: bytes other than letters, digits, '/'
// and "-._~" written as '%' and two hexadecimal digits.
std::string escapedPath(std::string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || std::string_view("/-._~").find(c) !=
                                                            std::string_view::npos;
    if (plain) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

std::string deletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The n-th candidate name in the trash: the name itself, then "stem.2.ext", "stem.3.ext"...
std::string candidateName(const fs::path& name, int n) {
  if (n == 1) return name.string();
  return name.stem().string() + "." + std::to_string(n) + name.extension().string();
}

// Claims a name by creating its info file exclusively, so two removals never pick the same
// name, skipping names a trashed file already has; the claimed name, or empty when none
// can be made.
std::string claimName(const fs::path& trash, const fs::path& name, const std::string& text) {
  const fs::path info = trash / "info";
  for (int n = 1; n < 10000; ++n) {
    const std::string candidate = candidateName(name, n);
    std::error_code error;
    if (fs::exists(fs::symlink_status(trash / "files" / candidate, error))) continue;
    const fs::path file = info / (candidate + ".trashinfo");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return {};
    const bool written = writeAll(fd, text);
    if (::close(fd) == 0 && written) return candidate;
    ::unlink(file.c_str());
    return {};
  }
  return {};
}

// Moves across file systems: a regular file or link is copied, then removed.
bool moveAcross(const fs::path& from, const fs::path& to) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(from, error);
  if (error) return false;
  if (fs::is_symlink(status)) {
    fs::copy_symlink(from, to, error);
  } else if (fs::is_regular_file(status)) {
    fs::copy_file(from, to, error);
  } else {
    return false;
  }
  if (!error && fs::remove(from, error) && !error) return true;
  fs::remove(to, error);
  return false;
}

}  // namespace

std::optional<fs::path> trashFolder() {
  auto data = knownFolder(KnownFolder::Data);
  if (!data) return std::nullopt;
  return *data / "Trash";
}

bool moveToTrash(const fs::path& path) {
  std::error_code error;
  if (path.empty() || !fs::exists(fs::symlink_status(path, error)) || error) return false;
  const auto trash = trashFolder();
  if (!trash) return false;
  const fs::path files = *trash / "files";
  const fs::path info = *trash / "info";
  fs::create_directories(files, error);
  if (!error) fs::create_directories(info, error);
  if (error) return false;
  const fs::path absolute = fs::absolute(path, error).lexically_normal();
  if (error || !absolute.has_filename()) return false;
  const std::string text = "[Trash Info]\nPath=" + escapedPath(absolute.string()) +
                           "\nDeletionDate=" + deletionDate() + "\n";
  const std::string name = claimName(*trash, absolute.filename(), text);
  if (name.empty()) return false;
  const fs::path target = files / name;
  if (::rename(absolute.c_str(), target.c_str()) == 0 ||
      (errno == EXDEV && moveAcross(absolute, target))) {
    return true;
  }
  fs::remove(info / (name + ".trashinfo"), error);
  return false;
}

}  // namespace qv::platform
