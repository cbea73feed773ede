// Copyright Quorvane. All rights reserved.
// Composing two frames row by row.
#include "tools/demoframes/side_by_side.h"

#include <fmt/format.h>

namespace qv::demoframes {

// Builds the composite in one pass over the rows, appending the left frame's pixels, the divider
// and the right frame's pixels for each row. Only the heights have to match; on a mismatch the
// message is set and nothing is built.
std::optional<png::RgbaImage> sideBySide(const png::RgbaImage& left, const png::RgbaImage& right,
                                         std::string& error) {
  if (left.height != right.height) {
    error = fmt::format("the frames differ in height: {} and {}", left.height, right.height);
    return std::nullopt;
  }
  // Row sizes are in bytes, four to a pixel. Frames 10 and 6 pixels wide give 40 + 16 + 24 = 80
  // bytes per row.
  const std::size_t leftRow = static_cast<std::size_t>(left.width) * 4;
  const std::size_t rightRow = static_cast<std::size_t>(right.width) * 4;
  const std::size_t dividerRow = static_cast<std::size_t>(kDividerWidth) * 4;
  png::RgbaImage out{left.width + kDividerWidth + right.width, left.height, {}};
  out.pixels.reserve((leftRow + dividerRow + rightRow) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const auto leftStart = left.pixels.begin() + static_cast<std::ptrdiff_t>(y * leftRow);
    const auto rightStart = right.pixels.begin() + static_cast<std::ptrdiff_t>(y * rightRow);
    out.pixels.insert(out.pixels.end(), leftStart, leftStart + static_cast<std::ptrdiff_t>(leftRow));
    // Filling all four channels with 255 makes it white and opaque.
    out.pixels.insert(out.pixels.end(), dividerRow, 255);
    out.pixels.insert(out.pixels.end(), rightStart, rightStart + static_cast<std::ptrdiff_t>(rightRow));
  }
  return out;
}

}  // namespace qv::demoframes
