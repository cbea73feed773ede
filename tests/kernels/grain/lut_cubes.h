// Copyright Quorvane. All rights reserved.
// Colour cubes for the grain kernel tests, and the plain tetrahedral interpolation they
// are checked against: written from the definition (walk from the cell's lowest corner to
// its highest one, one axis at a time in the order of decreasing fraction, ties in axis
// order) in double precision.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "kernels/grain/lut_args.h"

namespace hx::kernels::test {

using Rgb = std::array<double, 3>;

struct Cube {
  std::int32_t n = 0;
  std::vector<LutRgb> entries;

  const LutRgb& at(std::int32_t i, std::int32_t j, std::int32_t k) const {
    return entries[static_cast<std::size_t>(i + n * (j + n * k))];
  }
};

// The cube whose grid point (x, y, z) in [0, 1]^3 holds f(x, y, z).
inline Cube cubeOf(std::int32_t n, const std::function<LutRgb(double, double, double)>& f) {
  Cube cube{n, {}};
  const double step = n > 1 ? 1.0 / (n - 1) : 0.0;
  for (std::int32_t k = 0; k < n; ++k) {
    for (std::int32_t j = 0; j < n; ++j) {
      for (std::int32_t i = 0; i < n; ++i) cube.entries.push_back(f(i * step, j * step, k * step));
    }
  }
  return cube;
}

inline Cube identityCube(std::int32_t n) {
  return cubeOf(n, [](double x, double y, double z) {
    return LutRgb{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  });
}

// Red and blue exchanged.
inline Cube swappingCube(std::int32_t n) {
  return cubeOf(n, [](double x, double y, double z) {
    return LutRgb{static_cast<float>(z), static_cast<float>(y), static_cast<float>(x)};
  });
}

// A smooth cube that no plane fits, so every tetrahedron of a cell gives its own result.
inline Cube curvedCube(std::int32_t n) {
  return cubeOf(n, [](double x, double y, double z) {
    return LutRgb{static_cast<float>(x * x * (1.0 - 0.5 * z) + 0.25 * y * z),
                  static_cast<float>(std::sqrt(x * y) * 0.5 + 0.5 * z * z),
                  static_cast<float>(0.3 * x + 0.7 * y * y * (1.0 - x) + 0.2 * z * x)};
  });
}

// The tetrahedral interpolation of `cube` at u in [0, 1]^3.
inline Rgb tetrahedralReference(const Cube& cube, const Rgb& u) {
  std::array<std::int32_t, 3> lower{};
  std::array<std::int32_t, 3> upper{};
  std::array<double, 3> fraction{};
  for (int a = 0; a < 3; ++a) {
    const double p = u[a] * (cube.n - 1);
    lower[a] = static_cast<std::int32_t>(std::floor(p));
    upper[a] = std::min(lower[a] + 1, cube.n - 1);
    fraction[a] = p - lower[a];
  }
  std::array<int, 3> order{0, 1, 2};
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return fraction[a] > fraction[b]; });
  std::array<std::int32_t, 3> corner = lower;
  const auto value = [&](const std::array<std::int32_t, 3>& c) {
    const LutRgb& e = cube.at(c[0], c[1], c[2]);
    return Rgb{e.r, e.g, e.b};
  };
  Rgb out = value(corner);
  for (const int a : order) {
    const Rgb from = value(corner);
    corner[a] = upper[a];
    const Rgb to = value(corner);
    for (int c = 0; c < 3; ++c) out[c] += (to[c] - from[c]) * fraction[a];
  }
  return out;
}

}  // namespace hx::kernels::test
