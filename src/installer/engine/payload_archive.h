// Copyright Quorvane. All rights reserved.
// Unpacking the installer's payload archive (ZIP) into a staging folder, in-process.
//
// The payload is trusted only as far as it matches the table of its files made when the
// installer was built: every entry must be a plain file of that table (or a folder that
// holds one), named by a relative path without "." or ".." parts, and every file of the
// table must come out exactly once with its size and FNV-1a 64 hash. Absolute names, names
// climbing out of the folder, links of either kind, devices, unknown names, repeated
// entries and truncated or damaged data all fail the whole unpack; the archive is read
// through its closing directory, so one cut short anywhere fails too. Files are created
// afresh (never through an existing file or link), so nothing outside the staging folder
// is written. On failure the staging folder may hold part of the payload: the caller
// discards the folder and copies nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

struct PayloadFile {
  std::string name;  // path inside the archive, parts joined by '/'
  std::uint64_t size = 0;
  std::uint64_t hash = 0;  // FNV-1a 64 of the bytes
};

// The payload the installer carries: the archive as resource "ZIP" 9000 and the table of
// its files, made by the same build step, as resource "ZIPTABLE" 9000.
inline constexpr std::int32_t kPayloadResourceId = 9000;
inline constexpr const wchar_t* kPayloadResourceType = L"ZIP";
inline constexpr const wchar_t* kPayloadTableResourceType = L"ZIPTABLE";

// The table as text: one line "<size> <hash as 16 lower-case hex digits> <name>" per file,
// each ended by a line feed.
std::string payloadTableText(const std::vector<PayloadFile>& files);
// The table a text holds; nothing when any line breaks the form above, a name is not a
// plain relative path (no root, no empty, "." or ".." part), a name comes twice, or the
// text is empty.
std::optional<std::vector<PayloadFile>> parsePayloadTable(std::string_view text);

// Unpacks `archive` (its file name must end in ".zip" or ".ZIP") into `folder`, an existing
// directory. False when the archive is missing, the folder is not a directory, or the
// archive breaks any rule above.
bool unpackZip(const std::filesystem::path& archive, const std::filesystem::path& folder,
               const std::vector<PayloadFile>& expected);

}  // namespace installer
