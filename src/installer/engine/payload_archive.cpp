// Copyright Quorvane. All rights reserved.
#include "installer/engine/payload_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <map>
#include <set>
#include <memory>
#include <span>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "platform/io/write_all.h"
#include "util/resources.h"

namespace installer {
namespace {

namespace fs = std::filesystem;

using Reader = std::unique_ptr<archive, decltype(&archive_read_free)>;

// The name's parts when it is a plain relative path: no root, no empty, "." or ".." part.
// A trailing '/' (a folder entry) is allowed.
bool isPlainName(std::string_view name) {
  // The empty test comes first because front() and back() must not be called on an empty view.
  if (name.empty() || name.front() == '/') return false;
  // Just one '/' is dropped, so "a//" becomes "a/" and still fails below on its empty last part.
  if (name.back() == '/') name.remove_suffix(1);
  std::size_t start = 0;
  // The bound is <= so that a name ending in '/' at this point gets one more round: for "a/" start
  // reaches 2, the size, and the empty part is refused. For "a/b" start goes 0, 2, 4 and the loop
  // ends.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Whether `folder` (no trailing '/') is a parent folder of an expected file.
bool holdsExpected(std::string_view folder, const std::map<std::string, const PayloadFile*>& files) {
  for (const auto& [name, file] : files) {
    // The size test keeps the index below in range, and the '/' test stops "lib" from matching
    // "library/x". A file named exactly like the folder does not count either.
    if (name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0 &&
        name[folder.size()] == '/') {
      return true;
    }
  }
  return false;
}

// Creates the missing folders of `relative` below `root`, never through a link.
bool makeFolders(const fs::path& root, const fs::path& relative) {
  // An empty `relative`, as for a file at the top of the archive, runs no round and succeeds.
  fs::path path = root;
  for (const fs::path& part : relative) {
    path /= part;
    if (::mkdir(path.c_str(), 0755) == 0) continue;
    struct stat status {};
    // errno must be tested before lstat, which may overwrite it. lstat does not follow a link, so
    // a link to a directory fails S_ISDIR and is refused.
    if (errno != EEXIST || ::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
      return false;
    }
  }
  return true;
}

// Writes the current entry's data to a new file, checking its size and hash on the way.
bool extractFile(archive* reader, const fs::path& target, const PayloadFile& expected) {
  // O_EXCL makes the open fail when anything already has this name, so the caller must have
  // created the parent folders but not the file.
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::uint64_t size = 0;
  // This is the hash of zero bytes, so an empty file compares correctly without any block being
  // read.
  std::uint64_t hash = qv::util::kFnvOffsetBasis;
  bool good = true;
  for (;;) {
    const void* block = nullptr;
    size_t length = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(reader, &block, &length, &offset);
    if (status == ARCHIVE_EOF) break;
    // Sparse gaps would leave holes the hash never saw: data must come in order.
    if (status != ARCHIVE_OK || offset < 0 || static_cast<std::uint64_t>(offset) != size) {
      good = false;
      break;
    }
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(block), length);
    size += length;
    // The size is checked before writing, so data that unpacks to more than the table allows stops
    // at the first block past the limit and never fills the disk.
    if (size > expected.size || !qv::platform::writeAll(fd, bytes)) {
      good = false;
      break;
    }
    // The hash so far is passed back in as the start value, which makes the result independent of
    // how the data is split into blocks.
    hash = qv::util::Fnv1a64(bytes, hash);
  }
  // close stands before && so that the descriptor is released even after a failure; an error it
  // reports counts as a failed write.
  good = ::close(fd) == 0 && good;
  return good && size == expected.size && hash == expected.hash;
}

bool hasZipExtension(const fs::path& archivePath) {
  const std::string extension = archivePath.extension().string();
  return extension == ".zip" || extension == ".ZIP";
}

// Succeeds only when the whole text is the number: "12x" stops early and fails the end test, and a
// value too large for the type sets the error.
template <typename Number>
bool readNumber(std::string_view text, int base, Number& number) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// The format must stay in step with parsePayloadTable: size 5, hash 0xab and name "a/b" give "5
// 00000000000000ab a/b".
std::string payloadTableText(const std::vector<PayloadFile>& files) {
  std::string text;
  for (const PayloadFile& file : files) {
    text += fmt::format("{} {:016x} {}\n", file.size, file.hash, file.name);
  }
  return text;
}

std::optional<std::vector<PayloadFile>> parsePayloadTable(std::string_view text) {
  std::vector<PayloadFile> files;
  std::set<std::string, std::less<>> names;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // The last line needs its line feed too, so a table cut off in the middle of a line is
    // refused.
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    // 17 is the first space plus 16 hash digits: in "5 00000000000000ab a/b" the spaces are at 1
    // and 18.
    if (second == std::string_view::npos || second - first != 17) return std::nullopt;
    PayloadFile file;
    // Everything after the second space is the name, so a name may itself contain spaces.
    file.name = std::string(line.substr(second + 1));
    if (!readNumber(line.substr(0, first), 10, file.size) ||
        !readNumber(line.substr(first + 1, 16), 16, file.hash) || !isPlainName(file.name) ||
        file.name.back() == '/' || !names.insert(file.name).second) {
      return std::nullopt;
    }
    files.push_back(std::move(file));
  }
  if (files.empty()) return std::nullopt;
  return files;
}

// Checks the inputs, then walks the archive entry by entry, matching each against the table, and
// finally looks for table files that never came. Any failure returns at once and leaves what was
// already written.
bool unpackZip(const fs::path& archivePath, const fs::path& folder,
               const std::vector<PayloadFile>& expected) {
  std::error_code error;
  if (!fs::is_regular_file(archivePath, error) || !fs::is_directory(folder, error) ||
      !hasZipExtension(archivePath)) {
    return false;
  }
  // The map points into `expected` instead of copying it, so that vector must stay unchanged
  // during the call.
  std::map<std::string, const PayloadFile*> files;
  for (const PayloadFile& file : expected) {
    // The names are checked here again because they become paths below `folder` and the caller
    // need not have used parsePayloadTable.
    if (!isPlainName(file.name) || file.name.back() == '/') return false;
    files.emplace(file.name, &file);
  }
  Reader reader(archive_read_new(), &archive_read_free);
  if (!reader || archive_read_support_format_zip_seekable(reader.get()) != ARCHIVE_OK ||
      archive_read_open_filename(reader.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK) {
    return false;
  }
  std::map<std::string, bool> unpacked;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK) return false;
    const char* pathname = archive_entry_pathname(entry);
    // The null test must come before the name is used as a string.
    if (pathname == nullptr || !isPlainName(pathname) || archive_entry_hardlink(entry) != nullptr ||
        archive_entry_symlink(entry) != nullptr) {
      return false;
    }
    std::string name = pathname;
    const auto type = archive_entry_filetype(entry);
    if (type == AE_IFDIR) {
      if (name.back() == '/') name.pop_back();
      // The slash is removed first because holdsExpected wants the folder without it.
      if (!holdsExpected(name, files) || !makeFolders(folder, name)) return false;
      continue;
    }
    const auto file = files.find(name);
    // unpacked[name] is reached only for names in the table; it adds false on first sight and
    // gives true for a repeated entry.
    if (type != AE_IFREG || file == files.end() || unpacked[name]) return false;
    const fs::path relative(name);
    // Parents are made for each file, since an archive need not list its folders or list them
    // first.
    if (!makeFolders(folder, relative.parent_path()) ||
        !extractFile(reader.get(), folder / relative, *file->second)) {
      return false;
    }
    unpacked[name] = true;
  }
  for (const auto& [name, file] : files) {
    // A name never seen is added here as false, which fails the unpack.
    if (!unpacked[name]) return false;
  }
  return true;
}

}  // namespace installer
