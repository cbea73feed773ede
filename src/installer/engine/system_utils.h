// Copyright Quorvane. All rights reserved.
// The installer's thin layer over the system: version information of installed files, file
// copies and removals, small file writes, relative paths, the masking
// of user-profile paths in the log, and the removal of the suite's legacy entries from the
// list of installed programs.
//
// Each operation is a free function that reports failure by its result and keeps no state.
// The only exception raised is the file-system error named "exists" where an existence
// test fails for another reason than "not found" (readFileVersionInfo); callers say what
// happens to it. Narrow and wide texts convert through the system code page (UTF-8 here,
// util/utf16.h); the program's own resources come through util/resources.h. Everything runs on the installer's one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace installer {

// The version information of a file. The texts and numbers mean something only when valid.
struct FileVersionInfo {
  std::uint16_t major = 0;
  std::uint16_t minor = 0;
  std::uint16_t build = 0;
  std::uint16_t revision = 0;
  std::wstring companyName;
  std::wstring fileDescription;
  std::wstring fileVersion;
  std::wstring internalName;
  std::wstring legalCopyright;
  std::wstring originalFilename;
  std::wstring productName;
  std::wstring productVersion;
  bool valid = false;
};

// Files here carry their versions in a sidecar file (platform/version/version_info.h):
// the four numbers are the file version, "FileVersion" and "ProductVersion" are the file
// and product versions written as four dotted numbers, and the texts a sidecar has no
// room for are "N/A". Invalid for an empty or missing path, a file without a readable
// sidecar, or a file version whose most significant half (major and minor) is 0.
FileVersionInfo readFileVersionInfo(const std::filesystem::path& path);

// False for the empty path and for a path whose status can't be read; follows links.
bool fileExists(const std::filesystem::path& path);

// Copies the regular file `source` into `folder` under its own name, creating the folder
// with its missing parents and replacing a file (or link) of that name; a link is replaced
// itself, never written through. False when the source is
// empty, missing or no regular file, the folder is empty, or any step fails.
bool copyFileToFolder(const std::filesystem::path& source, const std::filesystem::path& folder);

// Moves the file (or link, never what it points to) to the user's trash, from where it can
// be restored; false when it is missing or can't be moved.
bool recycleFile(const std::filesystem::path& file);

// Deletes the folder with everything in it, for good. False for the empty path and for
// anything but a directory (a link to one is refused, so nothing outside the folder is
// removed), or when the removal fails.
bool deleteFolder(const std::filesystem::path& folder);

// Whether `folder` is a real directory (not a link) owned by this process's user: one that
// nobody else can move away or plant a link in place of, in a temporary folder that other
// users share.
bool isOwnFolder(const std::filesystem::path& folder);

// Writes `bytes` to the file, appending or replacing its contents, and flushes them to the
// disk. False for an empty path or empty bytes (the file is then not touched), for a path
// that is a link, or when not every byte reached the disk.
bool writeFileBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                    bool append);

// The lexical relative path of `path` from `base` (no file-system access): empty when their
// roots differ, "." for equal paths, ".." parts to climb out of the base. A result that is
// not empty and does not start with '.' means `path` lies inside `base`.
std::filesystem::path relativePath(const std::filesystem::path& path,
                                   const std::filesystem::path& base);

// The text to log for a path: a path inside the user's application-data folder as
// "[User AppData Roaming]" followed by its rest (starting with the separator), so the log
// never shows the user's name; any other path in full.
std::string maskLogPath(const std::filesystem::path& path);

// Whether the legacy key's "Publisher" value names the suite's maker ("Quorvane").
bool hasMakerPublisher(std::string_view key);

// Deletes the four legacy "Uninstall" keys of earlier releases (each with its sub-keys)
// whose publisher is the suite's maker; keys of other publishers stay. Always true.
bool removeLegacyUninstallKeys();

}  // namespace installer
