// Copyright Quorvane. All rights reserved.
#include "platform/registry/user_registry.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "platform/folders/known_folders.h"
#include "platform/io/write_all.h"

namespace qv::platform {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool needsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%'; }

void appendField(std::string& out, std::string_view field) {
  for (const char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    if (needsEscape(byte)) {
      out.push_back('%');
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 0xF]);
    } else {
      out.push_back(c);
    }
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> decodeField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out.push_back(field[i]);
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = hexValue(field[i + 1]);
    const int low = hexValue(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

struct Entry {
  std::string key;
  std::string name;
  std::string data;
};

// Key path, name and data of one line; nothing for a line that isn't three readable fields.
std::optional<Entry> parseLine(std::string_view line) {
  const std::size_t first = line.find('\t');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find('\t', first + 1);
  if (second == std::string_view::npos || line.find('\t', second + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  auto key = decodeField(line.substr(0, first));
  auto name = decodeField(line.substr(first + 1, second - first - 1));
  auto data = decodeField(line.substr(second + 1));
  if (!key || !name || !data) return std::nullopt;
  return Entry{std::move(*key), std::move(*name), std::move(*data)};
}

std::string formatLine(std::string_view key, std::string_view name, std::string_view data) {
  std::string line;
  appendField(line, key);
  line.push_back('\t');
  appendField(line, name);
  line.push_back('\t');
  appendField(line, data);
  return line;
}

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return true;
}

bool matches(const std::optional<Entry>& entry, std::string_view key, std::string_view name) {
  return entry && sameName(entry->key, key) && sameName(entry->name, name);
}

// The rest of the open file's bytes; nothing on a read error.
std::optional<std::string> readAll(int fd) {
  std::string text;
  char chunk[1 << 14];
  for (;;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return text;
    text.append(chunk, static_cast<std::size_t>(count));
  }
}

// The lines of the open store; nothing when it is no regular file or can't be read.
std::optional<std::vector<std::string>> readLines(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const std::optional<std::string> text = readAll(fd);
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    lines.push_back(text->substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

int openFile(const std::filesystem::path& file, int flags) {
  int fd;
  do {
    fd = ::open(file.c_str(), flags | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The store's lines; an empty list when there is no store yet, nothing when it can't be
// read.
std::optional<std::vector<std::string>> readStore(const std::filesystem::path& file) {
  // Without blocking on a FIFO planted under the name: it is no store, and is refused.
  const int fd = openFile(file, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return std::vector<std::string>{};
    return std::nullopt;
  }
  auto lines = readLines(fd);
  ::close(fd);
  return lines;
}

// The open store, created empty when there is none, with this process holding its
// exclusive lock; -1 when it can't be opened or locked. Every writer holds the lock from
// reading the store to renaming its new store over it, so no write works from a store
// that another one is replacing. A writer that waited may have locked a store that was
// replaced meanwhile: it then locks the new one. The lock goes with the descriptor.
int lockStore(const std::filesystem::path& file) {
  for (;;) {
    const int fd = openFile(file, O_RDWR | O_CREAT | O_NONBLOCK);
    if (fd < 0) return -1;
    int locked;
    do {
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    struct stat held {};
    struct stat current {};
    if (locked != 0 || ::fstat(fd, &held) != 0) {
      ::close(fd);
      return -1;
    }
    if (::stat(file.c_str(), &current) == 0 && current.st_dev == held.st_dev &&
        current.st_ino == held.st_ino) {
      return fd;
    }
    ::close(fd);
  }
}

// A new file beside `file` (readable by the user only), flushed to the disk, then renamed
// over it; on failure the new file is removed and `file` stays as it was.
bool replaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::string temporary = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (written && std::rename(temporary.c_str(), file.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

// The store's text with the value stored: in the place of its first line, the other lines
// of the same value dropped, or appended when it is new.
std::string withValue(const std::vector<std::string>& lines, std::string_view key,
                      std::string_view name, std::string_view data) {
  std::string text;
  bool stored = false;
  for (const std::string& line : lines) {
    if (!matches(parseLine(line), key, name)) {
      text.append(line).push_back('\n');
    } else if (!stored) {
      text.append(formatLine(key, name, data)).push_back('\n');
      stored = true;
    }
  }
  if (!stored) text.append(formatLine(key, name, data)).push_back('\n');
  return text;
}

// Whether `path` is `key` or one of its sub-keys.
bool withinKey(std::string_view path, std::string_view key) {
  if (path.size() < key.size() || !sameName(path.substr(0, key.size()), key)) return false;
  return path.size() == key.size() || path[key.size()] == '\\';
}

// The store's text without the values of `key` and its sub-keys; whether any was dropped.
bool withoutKey(const std::vector<std::string>& lines, std::string_view key, std::string& text) {
  bool dropped = false;
  for (const std::string& line : lines) {
    const auto entry = parseLine(line);
    if (entry && withinKey(entry->key, key)) {
      dropped = true;
    } else {
      text.append(line).push_back('\n');
    }
  }
  return dropped;
}

}  // namespace

std::optional<std::filesystem::path> userRegistryFile() {
  auto appData = knownFolder(KnownFolder::AppData);
  if (!appData) return std::nullopt;
  return *appData / "Quorvane" / "UserRegistry.txt";
}

std::optional<std::string> readUserRegistryValue(std::string_view key, std::string_view name) {
  const auto file = userRegistryFile();
  if (!file) return std::nullopt;
  const auto lines = readStore(*file);
  if (!lines) return std::nullopt;
  for (const std::string& line : *lines) {
    auto entry = parseLine(line);
    if (matches(entry, key, name)) return std::move(entry->data);
  }
  return std::nullopt;
}

bool writeUserRegistryValue(std::string_view key, std::string_view name, std::string_view data) {
  const auto file = userRegistryFile();
  if (!file) return false;
  std::error_code error;
  std::filesystem::create_directories(file->parent_path(), error);
  if (error) return false;
  const int store = lockStore(*file);
  if (store < 0) return false;
  const auto lines = readLines(store);
  const bool written = lines && replaceFile(*file, withValue(*lines, key, name, data));
  ::close(store);
  return written;
}

bool deleteUserRegistryKey(std::string_view key) {
  if (key.empty()) return false;
  const auto file = userRegistryFile();
  if (!file) return false;
  const auto present = readStore(*file);
  if (!present) return false;
  std::string unused;
  if (!withoutKey(*present, key, unused)) return false;
  const int store = lockStore(*file);
  if (store < 0) return false;
  const auto lines = readLines(store);
  std::string text;
  const bool deleted = lines && withoutKey(*lines, key, text) && replaceFile(*file, text);
  ::close(store);
  return deleted;
}

}  // namespace qv::platform
