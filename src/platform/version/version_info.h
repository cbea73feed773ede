// Copyright Quorvane. All rights reserved.
// The version numbers of an executable file.
//
// Executables here carry no version resource, so an executable's product and file
// versions are kept beside it, in a sidecar text file named after the executable's full
// file name plus ".version" ("/opt/Adobe/AfterFX.exe" -> "/opt/Adobe/AfterFX.exe.version"):
//
//   product=24.0.0.0
//   file=23.5.1.17
//
// Both lines must be there, each once, in either order; nothing else may be in the file.
// A line ends with LF or CR LF (the last one may have no end). A version is four decimal
// numbers from 0 to 65535 joined by dots, most significant first, as a version resource
// holds them; no blanks, signs or empty parts. A file that is missing, is not a regular
// file, can't be read, is longer than 256 bytes (a valid one has at most 66) or breaks
// any of these rules gives no version, as an unreadable version resource does.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace qv::platform {

// Four 16-bit numbers, most significant first: 23.5.1.17 is {23, 5, 1, 17}.
using VersionNumbers = std::array<std::uint16_t, 4>;

struct FixedVersion {
  VersionNumbers product;
  VersionNumbers file;
};

// Where the version of `executable` is kept.
std::filesystem::path versionSidecarPath(const std::filesystem::path& executable);

// The versions of `executable`, from its sidecar file; nothing when there is none or it is
// malformed.
std::optional<FixedVersion> readFixedVersion(const std::filesystem::path& executable);

}  // namespace qv::platform
