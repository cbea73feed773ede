// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_identity.h"

#include <xxhash.h>

#include <string>

namespace hx {

std::uint32_t xxHash32(const void* bytes, std::size_t length, std::uint32_t seed) {
  return XXH32(bytes, length, seed);
}

std::uint32_t lutEntryId(const std::filesystem::path& path) {
  // UTF-8 is asked for explicitly, so the hashed bytes do not depend on the platform's narrow
  // encoding.
  const std::u8string stem = path.stem().u8string();
  return xxHash32(stem.data(), stem.size(), 0);
}

std::uint32_t identityFromBytes(const pluginroot::ValueMap& values, std::int32_t firstId) {
  std::uint32_t id = 0;
  // Runs from the top byte down: stored values 0x78, 0x56, 0x34, 0x12 give 0x12345678.
  for (std::int32_t i = 3; i >= 0; --i) {
    const auto found = values.find(firstId + i);
    const std::int32_t byte = found == values.end() ? 0 : found->second;
    // The mask keeps a value outside one byte from spilling into the others: -1 counts as 0xFF.
    id = id << 8 | (static_cast<std::uint32_t>(byte) & 0xFF);
  }
  return id;
}

}  // namespace hx
