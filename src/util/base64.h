// Copyright Quorvane. All rights reserved.
// Standard base64 (RFC 4648, "+/" alphabet, "=" padding, no line breaks), and the stored
// form in which the plug-ins remember folders: base64 of the path's UTF-16LE code units
// (two bytes each, low byte first, no terminator), the same bytes on every platform.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::util {

std::string Base64Encode(std::span<const std::uint8_t> bytes);

// Decodes up to the first "=", the first character outside the alphabet (white space
// included) or the end of the text. A last group of two characters gives one byte, of
// three characters two bytes; a single character left over gives nothing.
std::vector<std::uint8_t> Base64DecodeBytes(std::string_view text);

// A remembered folder: its path and the path's stored form.
struct StoredFolder {
  std::wstring path;
  std::string storedPath;
};

// Nothing for an empty path.
std::optional<std::string> EncodeStoredPath(std::wstring_view path);

// The path up to its first zero code unit; nothing when the text decodes to no bytes or
// to an odd number of them.
std::optional<std::wstring> DecodeStoredPath(std::string_view text);

}  // namespace qv::util
