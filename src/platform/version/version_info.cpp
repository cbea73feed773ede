// Copyright Quorvane. All rights reserved.
// Version sidecar files: read whole, then checked line by line.
#include "platform/version/version_info.h"

#include <charconv>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace qv::platform {
namespace {

// Far more than the longest valid file, so a stray large file is never read whole.
constexpr std::size_t kMaxSidecarBytes = 256;

std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMaxSidecarBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad() || static_cast<std::size_t>(in.gcount()) > kMaxSidecarBytes) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// "a.b.c.d" with four decimal numbers from 0 to 65535.
std::optional<VersionNumbers> parseVersion(std::string_view text) {
  VersionNumbers numbers{};
  const char* next = text.data();
  const char* const end = text.data() + text.size();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) {
      if (next == end || *next != '.') return std::nullopt;
      ++next;
    }
    // from_chars takes no sign or blank for an unsigned number and fails on an empty part
    // and on a value beyond 16 bits.
    const auto [stop, error] = std::from_chars(next, end, numbers[i]);
    if (error != std::errc()) return std::nullopt;
    next = stop;
  }
  if (next != end) return std::nullopt;
  return numbers;
}

std::optional<FixedVersion> parseSidecar(std::string_view text) {
  std::optional<VersionNumbers> product;
  std::optional<VersionNumbers> file;
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, equals);
    std::optional<VersionNumbers>* slot = key == "product" ? &product
                                          : key == "file"  ? &file
                                                           : nullptr;
    if (slot == nullptr || slot->has_value()) return std::nullopt;
    *slot = parseVersion(line.substr(equals + 1));
    if (!slot->has_value()) return std::nullopt;
  }
  if (!product || !file) return std::nullopt;
  return FixedVersion{*product, *file};
}

}  // namespace

std::filesystem::path versionSidecarPath(const std::filesystem::path& executable) {
  std::filesystem::path sidecar = executable;
  sidecar += ".version";
  return sidecar;
}

std::optional<FixedVersion> readFixedVersion(const std::filesystem::path& executable) {
  if (executable.empty()) return std::nullopt;
  const std::optional<std::string> text = readSmallFile(versionSidecarPath(executable));
  if (!text) return std::nullopt;
  return parseSidecar(*text);
}

}  // namespace qv::platform
