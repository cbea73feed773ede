// Copyright Quorvane. All rights reserved.
// Two frames next to each other, for looking at a filter's result beside its input.
#pragma once

#include <optional>
#include <string>

#include "tools/png/png_io.h"

namespace qv::demoframes {

// Width of the opaque white divider between the two frames.
inline constexpr int kDividerWidth = 4;

// `left`, the divider and `right` in one image as wide as the three together. None, with a
// message, when the frames differ in height.
std::optional<png::RgbaImage> sideBySide(const png::RgbaImage& left, const png::RgbaImage& right,
                                         std::string& error);

}  // namespace qv::demoframes
