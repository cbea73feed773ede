// Copyright Quorvane. All rights reserved.
#include "app/signing.h"

#include <cstdlib>
#include <vector>

namespace qv::app {
namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9;
constexpr int kCycles = 32;
constexpr std::size_t kBlockBytes = 8;
constexpr char kHexDigits[] = "0123456789ABCDEF";

std::uint32_t loadWord(const std::uint8_t* bytes) {
  // Each byte is widened to unsigned before its shift, since a promoted signed int could overflow
  // at 24 bits. Bytes 01 02 03 04 give 0x04030201.
  return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
         std::uint32_t{bytes[3]} << 24;
}

void appendWordHex(std::string& out, std::uint32_t word) {
  // Starting at the lowest byte mirrors loadWord: 0x04030201 is written as "01020304".
  for (int shift = 0; shift < 32; shift += 8) {
    const auto byte = static_cast<std::uint8_t>(word >> shift);
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0xF]);
  }
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The build's key setting (the build system defines it, empty unless configured).
constexpr std::string_view kBuiltInSigningKey = QV_DIAGNOSTICS_SIGNING_KEY;

}  // namespace

XteaBlock xteaEncipherBlock(XteaBlock block, const XteaKey& key) {
  auto [v0, v1] = block;
  std::uint32_t sum = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    // Unsigned arithmetic wraps modulo 2^32, as the cipher requires. The order matters too: v0
    // uses the sum before the step, v1 the sum after it and the new v0. In the first cycle these
    // pick key[0] and then, from 0x9E3779B9, key[3].
    v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + key[sum & 3]);
    sum += kDelta;
    v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + key[(sum >> 11) & 3]);
  }
  return {v0, v1};
}

std::string xteaEncipherToHex(std::span<const std::uint8_t> bytes, const XteaKey& key) {
  std::string out;
  // Two digits for each byte of the whole blocks: 20 bytes hold two blocks and reserve 32
  // characters.
  out.reserve(bytes.size() / kBlockBytes * kBlockBytes * 2);
  // Adding to the offset instead of subtracting from the size keeps inputs under 8 bytes from
  // wrapping around.
  for (std::size_t at = 0; at + kBlockBytes <= bytes.size(); at += kBlockBytes) {
    const XteaBlock enciphered =
        xteaEncipherBlock({loadWord(&bytes[at]), loadWord(&bytes[at + 4])}, key);
    appendWordHex(out, enciphered[0]);
    appendWordHex(out, enciphered[1]);
  }
  return out;
}

std::optional<XteaKey> parseXteaKey(std::string_view hex) {
  if (hex.size() != 32) return std::nullopt;
  // The words must start at zero because the loop only ORs bytes into them.
  XteaKey key{};
  for (std::size_t i = 0; i < 16; ++i) {
    const int high = hexValue(hex[2 * i]);
    const int low = hexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Four bytes fill a word from its low end: byte 5 lands in key[1], shifted left by 8.
    key[i / 4] |= static_cast<std::uint32_t>(high * 16 + low) << (8 * (i % 4));
  }
  return key;
}

std::optional<XteaKey> diagnosticsSigningKey() {
  // The environment is read on every call, so a changed variable applies from the next signature
  // on.
  const char* variable = std::getenv("QV_DIAGNOSTICS_SIGNING_KEY");
  return parseXteaKey(variable ? std::string_view(variable) : kBuiltInSigningKey);
}

std::string signText(std::string_view text) {
  const auto key = diagnosticsSigningKey();
  if (!key || text.empty()) return {};
  std::vector<std::uint8_t> padded(text.begin(), text.end());
  // Rounds the length up to whole blocks, as a partial one would be dropped: 5 becomes 8, 8 stays
  // 8, 9 becomes 16.
  padded.resize((padded.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes, 0);
  return xteaEncipherToHex(padded, *key);
}

}  // namespace qv::app
