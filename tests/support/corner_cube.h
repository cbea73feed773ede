// Copyright Quorvane. All rights reserved.
// Small ".cube" texts for tests: 3D tables of size 2, given by their eight corners.
#pragma once

#include <array>
#include <sstream>
#include <string>

namespace qv::test {

// A 3D ".cube" of size 2 whose output at each corner (r, g, b), each 0 or 1, is
// `corner(r, g, b)`, an array of three numbers.
template <class Corner>
std::string cornerCube(Corner corner) {
  std::ostringstream text;
  text << "LUT_3D_SIZE 2\n";
  for (int b = 0; b < 2; ++b) {
    for (int g = 0; g < 2; ++g) {
      for (int r = 0; r < 2; ++r) {
        const auto [x, y, z] = corner(r, g, b);
        text << x << ' ' << y << ' ' << z << '\n';
      }
    }
  }
  return text.str();
}

// The table that keeps every colour, and the one that swaps red and blue.
inline std::string identityCube() {
  return cornerCube([](int r, int g, int b) { return std::array{r, g, b}; });
}
inline std::string swapRedBlueCube() {
  return cornerCube([](int r, int g, int b) { return std::array{b, g, r}; });
}

}  // namespace qv::test
