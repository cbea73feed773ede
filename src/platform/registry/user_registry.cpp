// Copyright Quorvane. All rights reserved.
#include "platform/registry/user_registry.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/folders/known_folders.h"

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

// The store's lines; an empty list when there is no store yet, nothing when it can't be
// read.
std::optional<std::vector<std::string>> readLines(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) return std::vector<std::string>{};
  if (error || status.type() != std::filesystem::file_type::regular) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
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

}  // namespace

std::optional<std::filesystem::path> userRegistryFile() {
  auto appData = knownFolder(KnownFolder::AppData);
  if (!appData) return std::nullopt;
  return *appData / "Quorvane" / "UserRegistry.txt";
}

std::optional<std::string> readUserRegistryValue(std::string_view key, std::string_view name) {
  const auto file = userRegistryFile();
  if (!file) return std::nullopt;
  const auto lines = readLines(*file);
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
  auto lines = readLines(*file);
  if (!lines) return false;
  std::string text;
  bool stored = false;
  for (const std::string& line : *lines) {
    if (!matches(parseLine(line), key, name)) {
      text.append(line).push_back('\n');
    } else if (!stored) {
      text.append(formatLine(key, name, data)).push_back('\n');
      stored = true;
    }
  }
  if (!stored) text.append(formatLine(key, name, data)).push_back('\n');
  return replaceFile(*file, text);
}

}  // namespace qv::platform
