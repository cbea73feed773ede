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
// by the fractions, largest first. A sample is two steps: the point's cell (lutCell: the
// four corners' entries and the three weights), then the interpolation of the four entries
// read (tetrahedralChannel), so that a CPU row loop can form the cells of many pixels in
// vector registers before it reads their entries.
//
// The sampler does not limit its result: entries outside [0, 1] come back outside it, and
// a cube that holds infinities or NaN (one that was never filled, a LUT file with such
// values) can give an infinite or NaN sample. A caller that turns a sample into an integer
// limits it first (sampleTo16 below), NaN as 0.
//
// All arithmetic is single precision with a rounding after every operation: each product
// is formed on its own (productRn), so the GPU compiler cannot fuse it into the following
// addition and both devices compute the same bits. No step branches on a value. The
// sampler trusts the cube to hold n^3 entries.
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

// Each comparison below is one minimum or maximum instruction (an unordered comparison
// takes the second operand), so NaN falls out as 0.
using parallelsdk::kernels::maxFloat;
using parallelsdk::kernels::minFloat;

// v limited to [0, 1], NaN giving 0.
QV_HD float unitClamp(float v) { return minFloat(maxFloat(v, 0.0f), 1.0f); }

// trunc(v x 65535) of v limited to [0, 1] (NaN giving 0), so that no value outside the
// integer range is ever converted.
QV_HD std::uint16_t sampleTo16(float v) {
  return static_cast<std::uint16_t>(static_cast<std::int32_t>(unitClamp(v) * 65535.0f));
}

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

// One axis of the walk from C000 to C111: its fraction and its entry step.
struct LutEdge {
  float fraction;
  std::int32_t step;
};

// a and b in order of decreasing fraction; equal fractions keep their order.
QV_HD void orderEdges(LutEdge& a, LutEdge& b) {
  const bool swap = b.fraction > a.fraction;
  const LutEdge first{maxFloat(b.fraction, a.fraction), swap ? b.step : a.step};
  const LutEdge second{minFloat(a.fraction, b.fraction), swap ? a.step : b.step};
  a = first;
  b = second;
}

// The tetrahedron that holds a point: the entries of its corners C000, C1, C2 and C111
// (C1 and C2 one and two edges along the walk) and the weights of the walk's three edges.
struct LutCell {
  std::int32_t c000;
  std::int32_t c1;
  std::int32_t c2;
  std::int32_t c111;
  float w1;
  float w2;
  float w3;
};

// The walk takes the axes in order of decreasing fraction, ties going to the axis named
// first (red, then green): a stable sort of the three by three exchanges of neighbours.
// For a cube of n >= 1 points per axis over the domain minimum + [0, 1 / scale].
QV_HD LutCell lutCell(LutRgb point, std::int32_t n, LutRgb scale, LutRgb minimum) {
  const LutAxis r = lutAxis(point.r, minimum.r, scale.r, n);
  const LutAxis g = lutAxis(point.g, minimum.g, scale.g, n);
  const LutAxis b = lutAxis(point.b, minimum.b, scale.b, n);
  // Entry steps from C000 along each axis (0 where the cell's upper index is its lower).
  const std::int32_t toR = r.upper - r.lower;
  const std::int32_t toG = (g.upper - g.lower) * n;
  const std::int32_t toB = (b.upper - b.lower) * n * n;
  LutEdge first{r.fraction, toR};
  LutEdge second{g.fraction, toG};
  LutEdge third{b.fraction, toB};
  orderEdges(first, second);
  orderEdges(second, third);
  orderEdges(first, second);
  const std::int32_t c000 = lutEntryIndex(n, r.lower, g.lower, b.lower);
  return LutCell{c000,         c000 + first.step, c000 + first.step + second.step,
                 c000 + toR + toG + toB, first.fraction, second.fraction, third.fraction};
}

// ((c000 + (c1 - c000) w1) + (c2 - c1) w2) + (c111 - c2) w3, in that order.
QV_HD float tetrahedralChannel(float c000, float c1, float c2, float c111, float w1, float w2,
                               float w3) {
  using parallelsdk::kernels::productRn;
  return ((c000 + productRn(c1 - c000, w1)) + productRn(c2 - c1, w2)) + productRn(c111 - c2, w3);
}

// The interpolation of a cell's four corner entries, channel by channel.
QV_HD LutRgb tetrahedralColour(const LutRgb& c000, const LutRgb& c1, const LutRgb& c2,
                               const LutRgb& c111, float w1, float w2, float w3) {
  return LutRgb{tetrahedralChannel(c000.r, c1.r, c2.r, c111.r, w1, w2, w3),
                tetrahedralChannel(c000.g, c1.g, c2.g, c111.g, w1, w2, w3),
                tetrahedralChannel(c000.b, c1.b, c2.b, c111.b, w1, w2, w3)};
}

// The cube's colour at `point`, for a cube of n >= 1 points per axis over the domain
// minimum + [0, 1 / scale] per channel.
QV_HD LutRgb lut3DSampleTetrahedral(LutRgb point, std::int32_t n, LutRgb scale, LutRgb minimum,
                                    const LutRgb* cube) {
  const LutCell cell = lutCell(point, n, scale, minimum);
  return tetrahedralColour(cube[cell.c000], cube[cell.c1], cube[cell.c2], cube[cell.c111],
                           cell.w1, cell.w2, cell.w3);
}

}  // namespace hx::kernels
