// Copyright Quorvane. All rights reserved.
// The digest the run-digest tools print per output frame: 64-bit FNV-1a over its bytes.
// Equal digests between two builds mean equal rendered bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::bench {

inline std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace qv::bench
