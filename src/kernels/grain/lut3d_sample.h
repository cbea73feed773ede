// Copyright Quorvane. All rights reserved.
// Tetrahedral sampling of a colour cube, shared by the CPU bodies and the CUDA entry points:
// n^3 float triples, red index fastest, grid index i standing for i / (n - 1) of the
// domain. The point is clamped into the domain per axis, the cube cell around it split into
// six tetrahedra by the order of its fractions, and the four corners of the one holding the
// point blended; everything in single precision, rounded after every operation (the CUDA
// build may fuse the multiply-adds).
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/scalar_math.h"

namespace hx::kernels {

struct RgbF {
  float r;
  float g;
  float b;
};

// Index of the cube entry of grid point (r, g, b) of a cube of n points per axis.
QV_HD std::int64_t cubeIndex(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t n) {
  return r + static_cast<std::int64_t>(n) * (g + static_cast<std::int64_t>(n) * b);
}

QV_HD RgbF cubeEntry(const float* cube, std::int64_t index) {
  const float* e = cube + 3 * index;
  return RgbF{e[0], e[1], e[2]};
}

// Lower grid index, upper grid index and fraction of one axis of a table of n >= 1 points.
struct AxisCell {
  std::int32_t lower;
  std::int32_t upper;
  float fraction;
};

// The cell of (value - minimum) x scale, limited to [0, 1]: 0 below 0, and a NaN counts as
// above 1, so no value gives an index outside the table.
QV_HD AxisCell lutAxisCell(float value, float minimum, float scale, std::int32_t n) {
  float u = (value - minimum) * scale;
  u = u < 0.0f ? 0.0f : parallelsdk::kernels::minFloat(u, 1.0f);
  const float p = u * static_cast<float>(n - 1);
  const auto lower = static_cast<std::int32_t>(p);
  return AxisCell{lower, parallelsdk::kernels::minInt(lower + 1, n - 1),
                  p - static_cast<float>(lower)};
}

namespace detail {

QV_HD float blend(float c000, float c1, float c2, float c111, float w1, float w2, float w3) {
  return ((c000 + (c1 - c000) * w1) + (c2 - c1) * w2) + (c111 - c2) * w3;
}

}  // namespace detail

// The cube of n >= 1 points per axis at (r, g, b), with the domain's per-axis minimum and
// scale (1 / (maximum - minimum)). The cube must hold n^3 entries.
QV_HD RgbF lut3DSampleTetrahedral(RgbF point, std::int32_t n, const float scale[3],
                                  const float minimum[3], const float* cube) {
  const AxisCell x = lutAxisCell(point.r, minimum[0], scale[0], n);
  const AxisCell y = lutAxisCell(point.g, minimum[1], scale[1], n);
  const AxisCell z = lutAxisCell(point.b, minimum[2], scale[2], n);
  const auto corner = [&](bool upperR, bool upperG, bool upperB) {
    return cubeEntry(cube, cubeIndex(upperR ? x.upper : x.lower, upperG ? y.upper : y.lower,
                                     upperB ? z.upper : z.lower, n));
  };
  const float fr = x.fraction;
  const float fg = y.fraction;
  const float fb = z.fraction;
  // The tetrahedron's two middle corners and the weights of its three edges; ties go to
  // the axis named first.
  struct Tetrahedron {
    RgbF c1, c2;
    float w1, w2, w3;
  };
  Tetrahedron t;
  if (fr >= fg) {
    if (fg >= fb) {
      t = {corner(true, false, false), corner(true, true, false), fr, fg, fb};
    } else if (fr >= fb) {
      t = {corner(true, false, false), corner(true, false, true), fr, fb, fg};
    } else {
      t = {corner(false, false, true), corner(true, false, true), fb, fr, fg};
    }
  } else if (fr >= fb) {
    t = {corner(false, true, false), corner(true, true, false), fg, fr, fb};
  } else if (fg >= fb) {
    t = {corner(false, true, false), corner(false, true, true), fg, fb, fr};
  } else {
    t = {corner(false, false, true), corner(false, true, true), fb, fg, fr};
  }
  const RgbF c000 = corner(false, false, false);
  const RgbF c111 = corner(true, true, true);
  return RgbF{detail::blend(c000.r, t.c1.r, t.c2.r, c111.r, t.w1, t.w2, t.w3),
              detail::blend(c000.g, t.c1.g, t.c2.g, c111.g, t.w1, t.w2, t.w3),
              detail::blend(c000.b, t.c1.b, t.c2.b, c111.b, t.w1, t.w2, t.w3)};
}

}  // namespace hx::kernels
