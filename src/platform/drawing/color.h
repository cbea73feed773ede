// Copyright Quorvane. All rights reserved.
// Colour words: 0x00BBGGRR, red in the low byte, as the toolkit's colours are written.
#pragma once

#include <cstdint>

namespace qv::platform {

constexpr std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return std::uint32_t{r} | (std::uint32_t{g} << 8) | (std::uint32_t{b} << 16);
}
constexpr std::uint8_t redOf(std::uint32_t color) { return static_cast<std::uint8_t>(color); }
constexpr std::uint8_t greenOf(std::uint32_t color) { return static_cast<std::uint8_t>(color >> 8); }
constexpr std::uint8_t blueOf(std::uint32_t color) { return static_cast<std::uint8_t>(color >> 16); }

}  // namespace qv::platform
