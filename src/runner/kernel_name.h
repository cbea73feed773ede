// Copyright Quorvane. All rights reserved.
// Building public kernel names from an image's pixel format.
//
// Kernels that read or write host frames come as families with one member per pixel
// format. A caller names the member it needs by the family's base name, which ends in "_"
// or "from_", followed by the format suffix of the image the member works on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compute/image_desc.h"

namespace filter {

// The format part of a kernel name: "YCC", "ARGB15" and "BGRAHalf" as they are; every
// other format is its channel-order word ("RGB" for a code without one) followed by the
// channel depth the pixel size implies: "8" for 3 or 4 bytes, "16" for 6 or 8, "32"
// otherwise.
std::string pixelFormatSuffix(std::int32_t format, std::int32_t pixelSize);

// The family member for images of `desc`'s format and pixel size: base + suffix, such as
// "process_YCC_from_RGBA8" for an 8-bit RGBA frame.
std::string kernelName(std::string_view base, const parallelsdk::xImageDesc& desc);

}  // namespace filter
