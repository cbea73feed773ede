// Copyright Quorvane. All rights reserved.
// The keyed signature that marks a diagnostics record as the plug-ins' own: the text
// enciphered with XTEA (the published block cipher of Needham and Wheeler: 64-bit blocks,
// 128-bit key, 32 cycles) block by block, written as upper-case hexadecimal.
//
// The key is a setting, never part of the code: QV_DIAGNOSTICS_SIGNING_KEY, 32 hexadecimal
// digits (the key's 16 bytes in order), taken from the environment when the variable is
// set (an empty value then means no key), otherwise from the build setting of the same
// name (CMake cache variable, empty by default). It has to be the key the diagnostics
// service verifies the records with. Plain functions without state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv::app {

// The key as four 32-bit words, each made of four key bytes, least significant first.
using XteaKey = std::array<std::uint32_t, 4>;
using XteaBlock = std::array<std::uint32_t, 2>;

// One standard XTEA encipherment of the two words (32 cycles, delta 0x9E3779B9).
XteaBlock xteaEncipherBlock(XteaBlock block, const XteaKey& key);

// Enciphers each whole 8-byte block of `bytes` on its own, in order (the words of a block
// are its bytes 0-3 and 4-7, least significant byte first, and are stored back the same
// way), and writes every enciphered byte as two upper-case hexadecimal digits. A last
// partial block is left out: callers pad the bytes first.
std::string xteaEncipherToHex(std::span<const std::uint8_t> bytes, const XteaKey& key);

// A key from 32 hexadecimal digits of either case; nothing for any other text.
std::optional<XteaKey> parseXteaKey(std::string_view hex);

// The diagnostics signing key setting; nothing when it is unset or not a valid key.
std::optional<XteaKey> diagnosticsSigningKey();

// The text's bytes padded with zero bytes to a multiple of 8, enciphered with the
// diagnostics signing key: 2 hexadecimal digits per padded byte. Empty for an empty text
// and when there is no signing key.
std::string signText(std::string_view text);

}  // namespace qv::app
