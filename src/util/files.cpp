// Copyright Quorvane. All rights reserved.
// File and folder helpers over C stdio and std::filesystem.
#include "util/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/folders/known_folders.h"
#include "util/base64.h"
#include "util/utf16.h"

namespace qv::util {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openFile(const std::filesystem::path& path, const char* mode) {
  return File(std::fopen(path.c_str(), mode));
}

// The bytes with every line feed stored as CR LF.
Bytes withCrLf(std::span<const std::uint8_t> bytes) {
  Bytes out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::uint8_t b : bytes) {
    if (b == '\n') out.push_back('\r');
    out.push_back(b);
  }
  return out;
}

std::string systemMessage(int error) {
  return std::error_code(error, std::generic_category()).message();
}

StoredFile unreadable(std::string problem) {
  return {StoredFile::Status::unreadable, {}, std::move(problem)};
}

// Reads the open regular file to its end; it may have grown since it was measured, so the
// cap is checked against what is read, not only against the size.
StoredFile readOpenFile(int fd, std::size_t size, std::size_t cap) {
  StoredFile file{StoredFile::Status::read, {}, {}};
  file.text.reserve(size);
  char chunk[1 << 16];
  for (;;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return unreadable(systemMessage(errno));
    if (count == 0) return file;
    if (file.text.size() + static_cast<std::size_t>(count) > cap) {
      return unreadable(fmt::format("larger than {} bytes", cap));
    }
    file.text.append(chunk, static_cast<std::size_t>(count));
  }
}

enum class NewFile { written, nameTaken, failed };

// Writes every byte to `fd`, flushes the file to the disk and closes it.
bool finishFile(int fd, std::span<const std::uint8_t> bytes) {
  bool written = true;
  while (written && !bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) bytes = bytes.subspan(static_cast<std::size_t>(count));
  }
  written = written && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

// The file is created here or not at all (O_EXCL), with `mode` as the permissions (less
// the process's umask).
NewFile writeNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     ::mode_t mode = 0666) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == EEXIST ? NewFile::nameTaken : NewFile::failed;
  if (finishFile(fd, bytes)) return NewFile::written;
  ::unlink(path.c_str());
  return NewFile::failed;
}

// A name beside `target` for the next new file of this process: the process id keeps
// processes apart, the counter threads and successive writes. A name can only be taken
// by a file a crashed process left behind, so a few tries always suffice.
std::filesystem::path siblingName(const std::filesystem::path& target) {
  static std::atomic<std::uint32_t> counter{0};
  std::filesystem::path name = target;
  name += fmt::format(".{}-{}.tmp", ::getpid(), counter++);
  return name;
}

constexpr int kSiblingAttempts = 16;

std::filesystem::path widePath(std::wstring_view text) {
  return std::filesystem::path(wideToUtf8(text));
}

// The one folder walk: `visit` sees every entry that is not a directory, in the order the
// system lists them, until it returns false. False on any error, a throwing visitor
// included; the entries visited before it stay visited.
bool walkFiles(const std::filesystem::path& folder, const FileVisitor& visit) {
  if (folder.empty()) return false;
  try {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
      const std::filesystem::file_status status = it->status(error);
      if (error) break;
      if (std::filesystem::is_directory(status)) continue;
      if (!visit(it->path())) return true;
    }
    return !error;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    bool append) {
  if (path.empty() || bytes.empty()) return false;
  File file = openFile(path, append ? "ab" : "wb");
  if (!file) return false;
  Bytes translated;
  if (append) {
    translated = withCrLf(bytes);
    bytes = translated;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Closing flushes: a failure there is a short write as well.
  return std::fclose(file.release()) == 0 && written;
}

bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  return WriteFileBytes(path, bytes, false);
}

Bytes ReadFileBytes(const std::filesystem::path& path, std::int32_t maximum) {
  if (path.empty()) return {};
  File file = openFile(path, "rb");
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return {};
  const long size = std::ftell(file.get());
  if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) return {};
  std::rewind(file.get());
  const long count = (maximum > 0 && maximum < size) ? maximum : size;
  Bytes bytes(static_cast<std::size_t>(count));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return {};
  return bytes;
}

std::string ReadFileText(const std::filesystem::path& path, std::int32_t maximum) {
  const Bytes bytes = ReadFileBytes(path, maximum);
  return std::string(bytes.begin(), bytes.end());
}

StoredFile ReadStoredFile(const std::filesystem::path& path, std::size_t cap) {
  if (path.empty()) return unreadable("no path");
  int fd;
  do {
    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return unreadable(systemMessage(errno));
  }
  struct stat status {};
  StoredFile file;
  if (::fstat(fd, &status) != 0) {
    file = unreadable(systemMessage(errno));
  } else if (!S_ISREG(status.st_mode)) {
    file = unreadable("not a regular file");
  } else if (static_cast<std::uintmax_t>(status.st_size) > cap) {
    file = unreadable(fmt::format("larger than {} bytes", cap));
  } else {
    file = readOpenFile(fd, static_cast<std::size_t>(status.st_size), cap);
  }
  ::close(fd);
  return file;
}

std::span<const std::uint8_t> TextBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  return !path.empty() && writeNewFile(path, bytes) == NewFile::written;
}

bool WritePrivateFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  return !path.empty() && writeNewFile(path, bytes, 0600) == NewFile::written;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  if (path.empty()) return false;
  for (int attempt = 0; attempt < kSiblingAttempts; ++attempt) {
    const std::filesystem::path temporary = siblingName(path);
    switch (writeNewFile(temporary, bytes)) {
      case NewFile::nameTaken:
        continue;
      case NewFile::failed:
        return false;
      case NewFile::written:
        if (std::rename(temporary.c_str(), path.c_str()) == 0) return true;
        ::unlink(temporary.c_str());
        return false;
    }
  }
  return false;
}

bool RemoveFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::remove(path, error) && !error;
}

std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder,
                                              const PathFilter& filter, std::int32_t maximum) {
  std::vector<std::filesystem::path> found;
  // An error only ends the walk: the paths gathered so far are the result.
  walkFiles(folder, [&](const std::filesystem::path& path) {
    if (filter && !filter(path)) return true;
    found.push_back(path);
    return maximum <= 0 || found.size() < static_cast<std::size_t>(maximum);
  });
  return found;
}

bool EnumerateFolder(std::string_view storedFolder, const FileVisitor& visit) {
  if (storedFolder.empty() || !visit) return false;
  const std::optional<std::wstring> folder = DecodeStoredPath(storedFolder);
  if (!folder || folder->empty()) return false;
  return walkFiles(widePath(*folder), visit);
}

std::optional<std::filesystem::path> GetAppDataFolder() {
  auto folder = platform::knownFolder(platform::KnownFolder::AppData);
  if (!folder) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(*folder, error);
  if (error) return std::nullopt;
  return folder;
}

std::filesystem::path GetProgramFilesFolder() {
  return platform::knownFolder(platform::KnownFolder::ProgramFiles).value_or("/opt");
}

std::optional<std::filesystem::path> GetTempFolder() {
  return platform::knownFolder(platform::KnownFolder::Temp);
}

std::filesystem::path GetAppDataPath(std::wstring_view company, std::wstring_view suite,
                                     std::wstring_view version, std::wstring_view subFolder,
                                     std::wstring_view fileName, std::wstring_view extension) {
  if (company.empty() || suite.empty() || version.empty()) return {};
  auto appData = GetAppDataFolder();
  if (!appData) return {};
  std::filesystem::path path = *appData / widePath(company) / widePath(suite) / widePath(version);
  if (!subFolder.empty()) path /= widePath(subFolder);
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) return {};
  if (!fileName.empty()) {
    path /= widePath(fileName);
    if (!extension.empty()) path.replace_extension(widePath(extension));
  }
  return path;
}

OnnxRuntimePaths GetOnnxRuntimePaths() {
  const std::filesystem::path common =
      GetProgramFilesFolder() / "Quorvane" / "Kite Suite" / "Common" / "v3";
  return {common / "libonnxruntime.so.1", common / "libdirectml.so"};
}

}  // namespace qv::util
