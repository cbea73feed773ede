// Copyright Quorvane. All rights reserved.
// 64-bit FNV-1a over the bytes of a text, as the kernel registry hashes public names.
//
// Each byte is read as a signed 8-bit number and widened before the exclusive-or, so a
// byte from 0x80 to 0xFF sets all upper bits of its operand; for bytes below 0x80 this is
// plain FNV-1a. The registry's declared hashes depend on exactly this rule.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv::util {

inline constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t kFnvPrime = 0x100000001b3ULL;

constexpr std::uint64_t fnv1a64(std::string_view text) {
  std::uint64_t h = kFnvOffsetBasis;
  for (const char c : text) {
    const auto widened = static_cast<std::int64_t>(static_cast<std::int8_t>(c));
    h = (h ^ static_cast<std::uint64_t>(widened)) * kFnvPrime;
  }
  return h;
}

}  // namespace qv::util
