// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the edge-strength blur, shared by the CPU bodies and the CUDA
// entry points.
//
// The luma edge strength is smoothed with the 3 x 3 binomial filter (1 2 1 / 2 4 2 /
// 1 2 1) / 16, truncated; the colour strengths pass through and the fourth byte is 0.
// Above the first row and below the last the row itself stands in. The first and the last
// column have no neighbour on one side and are not written at all, so they keep what the
// written map held before.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/map_pixel.h"

namespace mz::kernels {

using parallelsdk::kernels::MapPixel;

// Row r + step (step -1 or +1), or r itself when that row lies outside 0 .. height - 1.
QV_HD std::int32_t blurNeighbourRow(std::int32_t r, std::int32_t step, std::int32_t height) {
  const std::int32_t n = r + step;
  return n < 0 || n >= height ? r : n;
}

// Column x of the blurred row, for 1 <= x < width - 1.
QV_HD MapPixel blurEdgePixel(const MapPixel* above, const MapPixel* row, const MapPixel* below,
                             std::int32_t x) {
  const std::int32_t top = above[x - 1].c[0] + 2 * above[x].c[0] + above[x + 1].c[0];
  const std::int32_t middle = row[x - 1].c[0] + 2 * row[x].c[0] + row[x + 1].c[0];
  const std::int32_t bottom = below[x - 1].c[0] + 2 * below[x].c[0] + below[x + 1].c[0];
  MapPixel out;
  out.c[0] = static_cast<std::uint8_t>((top + 2 * middle + bottom) >> 4);
  out.c[1] = row[x].c[1];
  out.c[2] = row[x].c[2];
  out.c[3] = 0;
  return out;
}

}  // namespace mz::kernels
