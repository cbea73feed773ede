// Copyright Quorvane. All rights reserved.
// The settings block of the bilateral grid kernels (bilateral_grid_kernels.h),
// the grid cell, and the grid plan of a level image.
//
// The grid has one cell per 3 x 3 pixels plus margins along x and y and 22
// cells along a 12-bit brightness axis (240 units per cell). Cell (x, y, z) is
// column x x rangeCells + z of row y of a grid image of gridWidth x rangeCells
// columns and gridHeight rows; its four floats are the sums of luma / 16, red /
// 16 and blue difference / 16 and the number of pixels (the weight), after
// normalising the means and the weight.
#pragma once

#include <cstdint>

#include "compute/host_device.h"

namespace vl::kernels {

struct BilateralGridSettings {
  std::int32_t gridWidth;   // cells along x
  std::int32_t gridHeight;  // cells along y
  std::int32_t rangeCells;  // cells along the brightness axis
  std::int32_t amount;      // 0 keeps the pixel, 4095 takes the grid; not limited
  float spatialStep;        // pixels per cell
  float rangeStep;          // brightness units per cell
};
static_assert(sizeof(BilateralGridSettings) == 24);

struct GridCell {
  float y;
  float cr;
  float cb;
  float weight;
};
static_assert(sizeof(GridCell) == 16);

inline constexpr std::int32_t kGridRangeCells = 22;
inline constexpr float kGridSpatialStep = 3.0f;
inline constexpr float kGridRangeStep = 240.0f;
// Two margin cells below the first pixel's cell, and three past the last one's.
inline constexpr std::int32_t kGridMargins = 5;

// Cells along an axis of `pixels` pixels: trunc((pixels - 1) / 3 + 0.5) + 5,
// the quotient in single precision and the half added in double precision.
QV_HD std::int32_t gridCellsAlong(std::int32_t pixels) {
  const float cells = static_cast<float>(pixels - 1) / kGridSpatialStep;
  return static_cast<std::int32_t>(static_cast<double>(cells) + 0.5) + kGridMargins;
}

// The grid of a level image of width x height pixels blended by `amount`.
QV_HD BilateralGridSettings bilateralGridSettings(std::int32_t width, std::int32_t height,
                                                  std::int32_t amount) {
  return BilateralGridSettings{gridCellsAlong(width), gridCellsAlong(height),
                               kGridRangeCells,       amount,
                               kGridSpatialStep,      kGridRangeStep};
}

// The cells of the grid: the launch rows of the clearing and normalising
// kernels.
QV_HD std::int64_t gridCellCount(const BilateralGridSettings& s) {
  return static_cast<std::int64_t>(s.gridWidth) * s.rangeCells * s.gridHeight;
}

}  // namespace vl::kernels
