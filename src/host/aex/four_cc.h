// Copyright Quorvane. All rights reserved.
// Four-character codes as the hosts compare them: the first character in the highest byte.
#pragma once

#include <cstdint>

namespace video {

constexpr std::uint32_t fourCc(const char (&code)[5]) {
  return (std::uint32_t{static_cast<unsigned char>(code[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(code[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(code[2])} << 8) |
         std::uint32_t{static_cast<unsigned char>(code[3])};
}

// The application ids the commands carry in in_data->appl_id.
inline constexpr std::uint32_t kPremiereApplId = fourCc("PrMr");

}  // namespace video
