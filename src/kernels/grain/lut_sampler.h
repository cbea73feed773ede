// Copyright Quorvane. All rights reserved.
// Tetrahedral interpolation in a colour cube (lut_args.h), shared by the CPU bodies and
// the CUDA entry points of the kernels that sample one: the 3D LUT application and the
// colour LUT build (for the user's input LUT).
//
// A point is first taken into the cube's domain, (value - minimum) x scale limited to
// [0, 1] per axis, and NaN taken as 0, so that an index is only ever formed from a number
// inside the grid. The grid cell around it is split into six tetrahedra along its main
// diagonal; the one that holds the point is found from the order of the three fractions,
// and the result is the corner C000 moved along the tetrahedron's three edges towards C111
// by the fractions, largest first. Four entries are read per sample.
//
// All arithmetic is single precision with a rounding after every operation: each product
// is formed on its own (productRn), so the GPU compiler cannot fuse it into the following
// addition and both devices compute the same bits. The sampler trusts the cube to hold
// n^3 entries and does not limit its result: entries outside [0, 1] come back outside it.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/grain/lut_args.h"
#include "kernels/scalar_math.h"

namespace hx::kernels {

// The n x n x n entries of a cube; n of 0 or less is no cube.
struct ColorLut3D {
  const LutRgb* entries;
  std::int32_t size;
};

// v limited to [0, 1], NaN giving 0.
QV_HD float unitClamp(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The grid cell of one axis: lower and upper index (the upper one no further than the last
// point) and the fraction between them.
struct LutAxis {
  std::int32_t lower;
  std::int32_t upper;
  float fraction;
};

QV_HD LutAxis lutAxis(float value, float minimum, float scale, std::int32_t n) {
  const float p = parallelsdk::kernels::productRn(unitClamp((value - minimum) * scale),
                                                   static_cast<float>(n - 1));
  const auto lower = static_cast<std::int32_t>(p);
  return LutAxis{lower, parallelsdk::kernels::minInt(lower + 1, n - 1),
                 p - static_cast<float>(lower)};
}

// The tetrahedron of a cell that holds the point: its second and third corners as entry
// steps from C000, and the weights of its three edges.
struct LutTetrahedron {
  std::int32_t first;
  std::int32_t second;
  float w1;
  float w2;
  float w3;
};

// From the fractions and the entry steps along each axis, ties going to the axis named
// first (red, then green).
QV_HD LutTetrahedron lutTetrahedron(float fr, float fg, float fb, std::int32_t toR,
                                    std::int32_t toG, std::int32_t toB) {
  if (fr >= fg) {
    if (fg >= fb) return LutTetrahedron{toR, toR + toG, fr, fg, fb};
    if (fr >= fb) return LutTetrahedron{toR, toR + toB, fr, fb, fg};
    return LutTetrahedron{toB, toR + toB, fb, fr, fg};
  }
  if (fr >= fb) return LutTetrahedron{toG, toR + toG, fg, fr, fb};
  if (fg >= fb) return LutTetrahedron{toG, toG + toB, fg, fb, fr};
  return LutTetrahedron{toB, toG + toB, fb, fg, fr};
}

// ((c000 + (c1 - c000) w1) + (c2 - c1) w2) + (c111 - c2) w3, in that order.
QV_HD float tetrahedralChannel(float c000, float c1, float c2, float c111,
                               const LutTetrahedron& t) {
  using parallelsdk::kernels::productRn;
  return ((c000 + productRn(c1 - c000, t.w1)) + productRn(c2 - c1, t.w2)) +
         productRn(c111 - c2, t.w3);
}

// The cube's colour at `point`, for a cube of n >= 1 points per axis over the domain
// `minimum` + [0, 1 / scale] per channel.
QV_HD LutRgb lut3DSampleTetrahedral(LutRgb point, std::int32_t n, LutRgb scale, LutRgb minimum,
                                    const LutRgb* cube) {
  const LutAxis r = lutAxis(point.r, minimum.r, scale.r, n);
  const LutAxis g = lutAxis(point.g, minimum.g, scale.g, n);
  const LutAxis b = lutAxis(point.b, minimum.b, scale.b, n);
  // Entry steps from C000 along each axis (0 where the cell's upper index is its lower).
  const std::int32_t toR = r.upper - r.lower;
  const std::int32_t toG = (g.upper - g.lower) * n;
  const std::int32_t toB = (b.upper - b.lower) * n * n;
  const LutTetrahedron t = lutTetrahedron(r.fraction, g.fraction, b.fraction, toR, toG, toB);
  const LutRgb* c000 = cube + lutEntryIndex(n, r.lower, g.lower, b.lower);
  const LutRgb& c1 = c000[t.first];
  const LutRgb& c2 = c000[t.second];
  const LutRgb& c111 = c000[toR + toG + toB];
  return LutRgb{tetrahedralChannel(c000->r, c1.r, c2.r, c111.r, t),
                tetrahedralChannel(c000->g, c1.g, c2.g, c111.g, t),
                tetrahedralChannel(c000->b, c1.b, c2.b, c111.b, t)};
}

}  // namespace hx::kernels
