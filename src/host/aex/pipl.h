// Copyright Quorvane. All rights reserved.
// The PiPL resource of an After Effects build (type "PIPL", id 16000): the registration
// again, for hosts that read the library's resources before they call it.
//
// Layout, little-endian: a 16-bit version 1, a 32-bit reserved 0 and the 32-bit count of
// properties, then each property as vendor code '8BIM', key code, 32-bit property id 0,
// 32-bit data length and the data, padded with zero bytes to a multiple of 4. The length
// counts the data without its padding, as the property records of the format are read.
// Four-character codes are stored as 32-bit little-endian numbers, so their characters
// appear reversed in the bytes. Strings are length-prefixed (one length byte) except the
// entry point's name, which is NUL-terminated.
#pragma once

#include <cstdint>
#include <vector>

#include "host/aex/effect_info.h"

namespace qv {

inline constexpr std::uint16_t kPiplResourceId = 16000;

std::vector<std::uint8_t> makePipl(const AexEffectInfo& effect);

}  // namespace qv
