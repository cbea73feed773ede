// Copyright Quorvane. All rights reserved.
// Per-cell and per-pixel arithmetic of the bilateral grid, shared by the CPU
// bodies and the CUDA entry points.
//
// A pixel's brightness on the range axis is a red-weighted 12-bit value of its
// 16-bit RGB (the working format's decoding): (R + (2R + G + B) / 4) / 2. The
// splat sends a pixel to the cell nearest its position and brightness, two
// cells in from the grid's low margin; the blur is (1 2 1) / 4 along one axis;
// the slice reads the normalised grid back with Catmull-Rom weights over the 4
// x 4 x 4 cells around the pixel's position and blends it with the pixel, the
// colour differences eight times more strongly than luma and their increases
// damped. Single-precision arithmetic in a fixed order, so every device
// computes the same bits.
//
// The splat is a gather: each cell column (x, y) is filled by one invocation,
// the one of the first pixel of its 3 x 3 block, which adds the block's pixels
// row by row, column by column. A cell's additions therefore come in one order
// whatever the threads, and no two invocations write the same cell.
//
// Every cell access is checked against the grid image, so a grid smaller than
// the settings describe, or a launch larger than the grid, never reaches past
// the grid's storage.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/skin/bilateral_grid_args.h"
#include "kernels/ycc_codec.h"

namespace vl::kernels {

namespace pk = parallelsdk::kernels;

inline constexpr std::int32_t kGridLowMargin = 2;
inline constexpr std::int32_t kLumaCeiling = 43983;
inline constexpr std::int32_t kDifferenceFloor = -22472;
inline constexpr std::int32_t kDifferenceCeiling = 22479;
inline constexpr float kSixteenth = 0.0625f;

// The brightness of a pixel on the range axis, 0..4095.
QV_HD std::int32_t gridRange(std::int32_t y, std::int32_t cr, std::int32_t cb) {
  const pk::Rgb16 rgb = pk::decodeYcc(y, cr, cb);
  const std::int32_t r = rgb.r >> 4;
  return (r + ((2 * r + (rgb.g >> 4) + (rgb.b >> 4)) >> 2)) >> 1;
}

// The splat cell of a pixel coordinate (or brightness) along an axis of `step`
// per cell.
QV_HD std::int32_t splatCell(std::int32_t position, float step) {
  return pk::truncToInt32(static_cast<float>(position) / step + 0.5f) + kGridLowMargin;
}

// The rangeCells cells of grid position (x, y), or null when the grid image
// lacks them.
QV_HD GridCell* gridColumn(const parallelsdk::TImageInfo& grid, const BilateralGridSettings& s,
                           std::int32_t x, std::int32_t y) {
  if (x < 0 || x >= s.gridWidth || y < 0 || y >= s.gridHeight || s.rangeCells <= 0) return nullptr;
  const std::int64_t end = (static_cast<std::int64_t>(x) + 1) * s.rangeCells;
  GridCell* row = grid.row<GridCell>(y);
  if (row == nullptr || end > grid.desc.width) return nullptr;
  return row + static_cast<std::int64_t>(x) * s.rangeCells;
}

QV_HD void addToCell(GridCell& cell, const pk::YccPixel& p) {
  cell.y += static_cast<float>(pk::signedLuma(p)) * kSixteenth;
  cell.cr += static_cast<float>(p.cr) * kSixteenth;
  cell.cb += static_cast<float>(p.cb) * kSixteenth;
  cell.weight += 1.0f;
}

// (2 centre + previous + next) / 4 of every float.
QV_HD GridCell blurredCell(const GridCell& previous, const GridCell& centre, const GridCell& next) {
  const auto f = [](float p, float c, float n) { return (2.0f * c + p + n) * 0.25f; };
  return GridCell{f(previous.y, centre.y, next.y), f(previous.cr, centre.cr, next.cr),
                  f(previous.cb, centre.cb, next.cb),
                  f(previous.weight, centre.weight, next.weight)};
}

QV_HD GridCell normalisedCell(const GridCell& c) {
  if (c.weight == 0.0f) return c;
  return GridCell{c.y / c.weight, c.cr / c.weight, c.cb / c.weight, c.weight};
}

struct CubicWeights {
  float w[4];
};

// The Catmull-Rom weights of the four taps around a fraction t.
QV_HD CubicWeights catmullRom(float t) {
  const float t2 = t * t;
  const float t3 = t2 * t;
  return CubicWeights{{-0.5f * t3 + t2 - 0.5f * t, 1.5f * t3 - 2.5f * t2 + 1.0f,
                       -1.5f * t3 + 2.0f * t2 + 0.5f * t, 0.5f * t3 - 0.5f * t2}};
}

// A slice position: the integer cell and the fraction past it.
struct SlicePosition {
  std::int32_t cell;
  float t;
};

QV_HD SlicePosition slicePosition(std::int32_t position, float step) {
  const float f = static_cast<float>(position) / step + static_cast<float>(kGridLowMargin);
  const std::int32_t cell = pk::truncToInt32(f);
  return SlicePosition{cell, f - static_cast<float>(cell)};
}

struct SliceSums {
  float y;
  float cr;
  float cb;
};

// The interpolated means at a pixel's position and brightness; taps the grid
// lacks add 0.
QV_HD SliceSums sliceSums(const parallelsdk::TImageInfo& grid, const BilateralGridSettings& s,
                          std::int32_t row, std::int32_t column, std::int32_t range) {
  const SlicePosition py = slicePosition(row, s.spatialStep);
  const SlicePosition px = slicePosition(column, s.spatialStep);
  const SlicePosition pz = slicePosition(range, s.rangeStep);
  const CubicWeights wy = catmullRom(py.t);
  const CubicWeights wx = catmullRom(px.t);
  const CubicWeights wz = catmullRom(pz.t);
  const std::int32_t y1 = py.cell < s.gridHeight - 2 ? py.cell + 1 : py.cell;
  const std::int32_t y2 = py.cell < s.gridHeight - 3 ? py.cell + 2 : y1;
  const std::int32_t rows[4] = {py.cell - 1, py.cell, y1, y2};
  SliceSums sums{0.0f, 0.0f, 0.0f};
  for (int ky = 0; ky < 4; ++ky) {
    for (int kx = 0; kx < 4; ++kx) {
      const std::int32_t x = pk::minInt(px.cell - 1 + kx, s.gridWidth - 2);
      const GridCell* cells = gridColumn(grid, s, x, rows[ky]);
      if (cells == nullptr) continue;
      const float wyx = wy.w[ky] * wx.w[kx];
      for (int kz = 0; kz < 4; ++kz) {
        const std::int32_t z = pz.cell - 1 + kz;
        if (z < 0 || z >= s.rangeCells) continue;
        const float w = wyx * wz.w[kz];
        sums.y += w * cells[z].y;
        sums.cr += w * cells[z].cr;
        sums.cb += w * cells[z].cb;
      }
    }
  }
  return sums;
}

// trunc(((4095 - a) v / 16 + a g) / 4095 x 16), limited to low .. high.
QV_HD std::int32_t blendedValue(std::int32_t v, float g, std::int32_t a, std::int32_t low,
                                std::int32_t high) {
  const float keep = (4095.0f - static_cast<float>(a)) * (static_cast<float>(v) * kSixteenth);
  const std::int32_t out = pk::truncToInt32((keep + static_cast<float>(a) * g) / 4095.0f * 16.0f);
  return out < low ? low : (out > high ? high : out);
}

QV_HD std::int32_t magnitudeOf(std::int32_t v) { return v < 0 ? -v : v; }

QV_HD pk::YccPixel slicedPixel(const pk::YccPixel& p, const SliceSums& g, std::int32_t amount) {
  const std::int32_t y = pk::signedLuma(p);
  const std::int64_t eightfold = 8 * static_cast<std::int64_t>(amount);
  const std::int32_t colourAmount = eightfold > 4095 ? 4095 : static_cast<std::int32_t>(eightfold);
  const std::int32_t outY = blendedValue(y, g.y, amount, 0, kLumaCeiling);
  std::int32_t cr = blendedValue(p.cr, g.cr, colourAmount, kDifferenceFloor, kDifferenceCeiling);
  std::int32_t cb = blendedValue(p.cb, g.cb, colourAmount, kDifferenceFloor, kDifferenceCeiling);
  // Colour the grid raises is taken only a quarter of the way.
  if (cr > 0 && cr > p.cr) cr = (cr + 3 * p.cr) / 4;
  if (magnitudeOf(cb) > magnitudeOf(p.cb)) cb = (cb + 3 * p.cb) / 4;
  pk::YccPixel out;
  out.luma = static_cast<std::uint16_t>(outY);
  out.alphaSign = static_cast<std::uint16_t>(p.alphaSign & ~pk::kLumaSignBit);
  out.cr = static_cast<std::int16_t>(cr);
  out.cb = static_cast<std::int16_t>(cb);
  return out;
}

}  // namespace vl::kernels
