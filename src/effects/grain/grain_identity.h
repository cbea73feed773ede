// Copyright Quorvane. All rights reserved.
// The identities by which the host keeps the chosen LUT and the chosen style in a project.
//
// A choice whose list can change while a project is open is stored twice: as the visible
// choice index and as the chosen entry's 32-bit identity, spread over four hidden one-byte
// parameters, least significant byte in the lowest id. Saved projects depend on these
// numbers staying exactly as they are: a LUT's is XXH32 (seed 0) of the UTF-8 bytes of its
// file's stem, a style's its four-character code with the first character in the top byte.
// Identity 0 means no entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "host/param_values.h"

namespace hx {

// The published 32-bit xxHash of `length` bytes.
std::uint32_t xxHash32(const void* bytes, std::size_t length, std::uint32_t seed);

// The identity of the LUT file at `path`: the hash of its stem (the file name without its
// last extension), so a file keeps its identity across folders and reloads.
std::uint32_t lutEntryId(const std::filesystem::path& path);

// The identity of the style whose code is the four characters `code`.
constexpr std::uint32_t styleCode(std::string_view code) {
  std::uint32_t id = 0;
  for (const char c : code.substr(0, 4)) id = id << 8 | static_cast<unsigned char>(c);
  return id;
}

// The four byte values of `id` as the hidden parameters keep them, least significant first.
constexpr std::array<std::int32_t, 4> identityBytes(std::uint32_t id) {
  return {static_cast<std::int32_t>(id & 0xFF), static_cast<std::int32_t>(id >> 8 & 0xFF),
          static_cast<std::int32_t>(id >> 16 & 0xFF), static_cast<std::int32_t>(id >> 24)};
}

// The identity kept in parameters firstId .. firstId + 3 of `values`: the low 8 bits of
// each, least significant first; an absent parameter counts as 0.
std::uint32_t identityFromBytes(const pluginroot::ValueMap& values, std::int32_t firstId);

}  // namespace hx
