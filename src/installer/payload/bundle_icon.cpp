// Copyright Quorvane. All rights reserved.
// Writes an OpenFX bundle's icon: a 128 x 128 disc in the product's colour on a clear
// ground, with a soft one-pixel edge.
//
//   qv_bundle_icon OUTPUT RRGGBB
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/png/png_io.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[2]).size() != 6) {
    std::fprintf(stderr, "usage: qv_bundle_icon OUTPUT RRGGBB\n");
    return 2;
  }
  const unsigned long colour = std::strtoul(argv[2], nullptr, 16);
  constexpr int kSize = 128;
  qv::png::RgbaImage icon{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4)};
  const double centre = kSize / 2.0;
  const double radius = centre - 4.0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double cover = std::clamp(radius - distance + 0.5, 0.0, 1.0);
      std::uint8_t* pixel = &icon.pixels[(y * kSize + x) * 4];
      pixel[0] = static_cast<std::uint8_t>(colour >> 16);
      pixel[1] = static_cast<std::uint8_t>(colour >> 8);
      pixel[2] = static_cast<std::uint8_t>(colour);
      pixel[3] = static_cast<std::uint8_t>(std::lround(cover * 255.0));
    }
  }
  std::string error;
  if (!qv::png::writePng(argv[1], icon, error)) {
    std::fprintf(stderr, "qv_bundle_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
