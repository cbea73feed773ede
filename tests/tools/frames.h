// Copyright Quorvane. All rights reserved.
// Small generated frames for the host's tests: every pixel differs from its neighbours
// and from the same pixel of other frames, so a flipped, shifted or swapped frame shows.
#pragma once

#include <cstdint>

#include "tools/png/png_io.h"

namespace qv::test {

inline png::RgbaImage makeFrame(int width, int height, int frame) {
  png::RgbaImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(frame * 40 + x * 7));
      image.pixels.push_back(static_cast<std::uint8_t>(y * 50 + x));
      image.pixels.push_back(static_cast<std::uint8_t>(255 - frame * 9 - y));
      image.pixels.push_back(static_cast<std::uint8_t>(x % 2 == 0 ? 255 : 128 + y));
    }
  }
  return image;
}

}  // namespace qv::test
