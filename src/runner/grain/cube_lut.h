// Copyright Quorvane. All rights reserved.
// A colour lookup table as the grain run takes and gives it: the user's input LUT read from
// a ".cube" file, and the cube of the LUT export.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace filter::hx {

struct CubeLut {
  enum Kind : std::int32_t { kOneDimensional = 0, kThreeDimensional = 1 };

  std::int32_t kind = kThreeDimensional;
  std::int32_t size = 0;  // entries, or points per axis of a cube
  std::array<float, 3> domainMin = {0.0f, 0.0f, 0.0f};
  std::array<float, 3> domainMax = {1.0f, 1.0f, 1.0f};
  // R, G, B output triples: `size` of them, or size^3 with the red index fastest.
  std::vector<std::array<float, 3>> table;
};

}  // namespace filter::hx
