// Copyright Quorvane. All rights reserved.
#include "util/base64.h"

#include <algorithm>
#include <array>

#include "util/utf16.h"

namespace qv::util {
namespace {

// Converts bytes to base64 and back, and builds the stored path form on top of that pair. Both
// directions pack three bytes into a 24-bit group of four sextets, first byte highest. The
// decoder's table is derived from the encoder's alphabet, so the two can't drift apart.
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> kSextets = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(kNotInAlphabet);
  for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (n > 1) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (n > 2) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      // n bytes fill n + 1 sextets and the rest is padding: the single byte 0x4D gives sextets 19
      // and 16, so "TQ==".
      out.push_back(k <= n ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=');
    }
  }
  return out;
}

std::vector<std::uint8_t> Base64DecodeBytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3 + 2);
  std::uint32_t group = 0;
  std::size_t count = 0;  // sextets in `group`
  for (const char c : text) {
    // The cast keeps characters above 0x7F from becoming negative indexes.
    const std::uint8_t sextet = kSextets[static_cast<unsigned char>(c)];
    if (sextet == kNotInAlphabet) break;  // "=" is not in the alphabet either
    group = (group << 6) | sextet;
    if (++count == 4) {
      out.push_back(static_cast<std::uint8_t>(group >> 16));
      out.push_back(static_cast<std::uint8_t>(group >> 8));
      out.push_back(static_cast<std::uint8_t>(group));
      group = 0;
      count = 0;
    }
  }
  // A partial group: two sextets carry one byte, three carry two.
  if (count >= 2) {
    // Moves the sextets to where a full group has them: "TQ" gives 0x4D0, shifted by 12 to
    // 0x4D0000, whose top byte is 0x4D.
    group <<= 6 * (4 - count);
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (count == 3) out.push_back(static_cast<std::uint8_t>(group >> 8));
  }
  return out;
}

std::optional<std::string> EncodeStoredPath(std::wstring_view path) {
  if (path.empty()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  for (const char16_t unit : toUtf16(path)) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return Base64Encode(bytes);
}

std::optional<std::wstring> DecodeStoredPath(std::string_view text) {
  const std::vector<std::uint8_t> bytes = Base64DecodeBytes(text);
  // The even count also keeps bytes[i + 1] below in range.
  if (bytes.empty() || bytes.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    // A zero in first place yields an empty path, not nullopt.
    if (unit == 0) break;
    units.push_back(unit);
  }
  return fromUtf16(units);
}

}  // namespace qv::util
