// Copyright Quorvane. All rights reserved.
// Building public kernel names from an image's pixel format.
#pragma once

#include <cstdint>
#include <string>

namespace filter {

// The format part of a kernel name: "YCC", "ARGB15" and "BGRAHalf" as they are; every
// other format is its channel-order word ("RGB" for a code without one) followed by the
// channel depth the pixel size implies: "8" for 3 or 4 bytes, "16" for 6 or 8, "32"
// otherwise.
std::string pixelFormatSuffix(std::int32_t format, std::int32_t pixelSize);

}  // namespace filter
