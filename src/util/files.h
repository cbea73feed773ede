// Copyright Quorvane. All rights reserved.
// Whole-file reads and writes, file removal, folder listings and the standard folders.
//
// Common principles: no function here keeps state or takes a lock, and none raises for
// file-system trouble: a failure is a false result, an empty result or an empty
// optional, as each function says. Wide texts become paths through the UTF-8 helpers of
// util/utf16.h (never by std::filesystem's own wide conversion, which depends on the
// process locale). Sizes are signed 32-bit, so files are limited to less than 2 GiB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::util {

using Bytes = std::vector<std::uint8_t>;

// Writes the bytes to `path`; false when the path or the bytes are empty, when the file
// can't be opened or when not every byte was written. Appending creates a missing file
// and stores every line feed as CR LF (the text-append form of the suite's log files);
// otherwise the bytes replace the file unchanged.
bool WriteFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    bool append);
bool WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// The file's bytes: the first `maximum` when 0 < maximum < size, else the whole file.
// Empty when the path is empty, the file can't be opened or read, or is 2 GiB or more.
Bytes ReadFileBytes(const std::filesystem::path& path, std::int32_t maximum);
std::string ReadFileText(const std::filesystem::path& path, std::int32_t maximum);

// The files the suite keeps for the user (preferences, presets, LUT lists and LUTs) are read
// through ReadStoredFile: it takes regular files only, opens without blocking (so a FIFO or
// a device planted under the name can't stall the caller) and refuses any file larger
// than the cap its kind is given, far above any real file of that kind.
//
// Settings documents (XML and JSON): a full preference file is a few kilobytes.
inline constexpr std::size_t kSettingsFileCap = std::size_t{16} << 20;
// ".cube" LUT texts: a 65-point cube, the largest in common use, is about 10 MB of text;
// even a 129-point one with six decimals fits.
inline constexpr std::size_t kLutFileCap = std::size_t{64} << 20;

struct StoredFile {
  enum class Status {
    read,        // `text` holds the whole file (empty for an empty file)
    missing,     // nothing is stored under the name
    unreadable,  // something is there but could not be read; `problem` says why
  };
  Status status = Status::missing;
  std::string text;
  // For the log: the system's message, "not a regular file" or the cap that was exceeded.
  std::string problem;
};

// The whole stored file at `path`, resolving links. Missing only when no entry of that name
// exists (a dangling link included); any other failure is unreadable: no permission, an
// I/O error, not a regular file (a folder, a FIFO, a device), more than `cap` bytes, or an
// empty path.
StoredFile ReadStoredFile(const std::filesystem::path& path, std::size_t cap);

// The text's bytes, unchanged, for the writers here.
std::span<const std::uint8_t> TextBytes(std::string_view text);

// Creates `path`, writes every byte and flushes the file to the disk. Never replaces
// anything: false when the path is empty or a file of that name exists already, so two
// writers can't end up sharing one file; false too when a byte can't be written, and the
// partial file is then removed. Empty bytes give an empty file.
bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
// As WriteNewFile, readable and writable by the user alone from its creation on (0600):
// for files in folders other users can see into.
bool WritePrivateFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Replaces `path` with the bytes in one step: they go to a new file in the same folder
// (WriteNewFile), which is then renamed over `path`. A rename within one folder swaps the
// directory entry at once, so a reader, or the file after a crash, holds the whole old
// content or the whole new one, never a part; of two writers at the same time the later
// rename wins. False when the path is empty or any step fails; then the new file is
// removed and `path` is left as it was.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Removes one file; true when a file was removed.
bool RemoveFile(const std::filesystem::path& path);

using PathFilter = std::function<bool(const std::filesystem::path&)>;

// The full paths of the files (not directories; links followed) directly in `folder`, in
// the order the system lists them, kept when `filter` is empty or accepts them, at most
// `maximum` when maximum > 0. Any error (the folder can't be opened, an entry's status
// can't be read, the filter throws) ends the walk with the paths gathered so far.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder,
                                              const PathFilter& filter, std::int32_t maximum);

// Receives each file of a walk; returns true to go on, false to stop.
using FileVisitor = std::function<bool(const std::filesystem::path&)>;

// Calls `visit` with the full path of every file (not directory; links followed) directly
// in the folder whose stored form (util/base64.h) is `storedFolder`, in the order the
// system lists them, until it returns false. True when the walk ended or was stopped;
// false for an empty text or visitor, a text that decodes to no path, and any error of
// the walk (the folder can't be opened, an entry's status can't be read, the visitor
// throws).
bool EnumerateFolder(std::string_view storedFolder, const FileVisitor& visit);

// The user's application-data folder, created when missing; empty when there is none or
// it can't be created.
std::optional<std::filesystem::path> GetAppDataFolder();

// The folder of installed shared files; /opt when no valid folder is configured.
std::filesystem::path GetProgramFilesFolder();

// The temporary folder; empty when none is configured.
std::optional<std::filesystem::path> GetTempFolder();

// application data / company / suite / version [/ subFolder], created with all missing
// parents, then [/ fileName[.extension]]. Empty when company, suite or version is empty,
// when there is no application-data folder or the folder can't be created. A leading dot
// is added to an extension that has none.
std::filesystem::path GetAppDataPath(std::wstring_view company, std::wstring_view suite,
                                     std::wstring_view version, std::wstring_view subFolder,
                                     std::wstring_view fileName, std::wstring_view extension);

// Where the skin effect's model runtime and its GPU execution provider are installed:
// the suite's common folder below the program-files folder (QV_PROGRAM_FILES_DIR moves
// it), as this platform names the libraries: ONNX Runtime under its shared-object name,
// DirectML under the name its Linux builds carry. Existence is not checked.
struct OnnxRuntimePaths {
  std::filesystem::path runtime;
  std::filesystem::path directMl;
};
OnnxRuntimePaths GetOnnxRuntimePaths();

}  // namespace qv::util
