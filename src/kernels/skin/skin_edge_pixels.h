// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the skin edge analysis, shared by the CPU bodies and
// the CUDA entry points.
//
// Edge magnitude. How far the luma of the 5 x 5 neighbourhood departs from the
// pixel's own, relative to the luma threshold T of the pixel's level and luma
// bin, on a scale of 0..64: the largest min(|Yn - Y| x 16384 / (256 T + 1), 64)
// over the 24 neighbours, 0 when none is above 0. Rows beyond the border repeat
// the nearest row; columns beyond it do not count. Products are 64-bit, so no
// threshold or difference overflows them.
//
// Orientation. The label of the line of least luma change through a pixel of
// magnitude 2 or more is the shared luma orientation (kernels/orientation_pixels.h),
// which the noise analysis runs too: the same eight lines, costs and sentinel for
// samples outside the image.
//
// Majority. A label is replaced by the label most frequent around it (3 x 3
// block counted twice, the rest of the 5 x 5 window once) when that one is
// strictly more frequent; no label stays no label. Labels above 12 are not
// valid input and count for nothing.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/map_pixel.h"
#include "kernels/row_window.h"
#include "kernels/scalar_math.h"
#include "kernels/skin/skin_edge_args.h"
#include "kernels/skin/skin_level_table_args.h"
#include "kernels/ycc_codec.h"

namespace vl::kernels {

namespace pk = parallelsdk::kernels;
using pk::MapPixel;
using pk::RowWindow;

inline constexpr std::int32_t kEdgeReach = 2;
inline constexpr std::int64_t kFullMagnitude = 64;

// min(d x 16384 / (256 t + 1), 64) for a difference d >= 0.
QV_HD std::int64_t edgeResponse(std::int64_t d, std::int64_t divisor) {
  const std::int64_t v = d * 16384 / divisor;
  return v < kFullMagnitude ? v : kFullMagnitude;
}

struct NeighbourOffset {
  std::int32_t dx;
  std::int32_t dy;
};

// The 24 neighbours of the 5 x 5 window, row by row, the centre left out.
struct EdgeNeighbours {
  NeighbourOffset at[24];
};

QV_HD EdgeNeighbours edgeNeighbours() {
  EdgeNeighbours n{};
  std::int32_t k = 0;
  for (std::int32_t dy = -kEdgeReach; dy <= kEdgeReach; ++dy) {
    for (std::int32_t dx = -kEdgeReach; dx <= kEdgeReach; ++dx) {
      if (dx != 0 || dy != 0) n.at[k++] = NeighbourOffset{dx, dy};
    }
  }
  return n;
}

// The magnitude of (x, centre row) of a clamped window of `width` columns;
// Checked skips the columns outside the image, unchecked trusts x to lie 2
// columns inside.
template <bool Checked>
QV_HD std::uint8_t edgeMagnitude(const RowWindow<pk::YccPixel, kEdgeReach>& w, std::int32_t x,
                                 const EdgeNeighbours& n, const parallelsdk::TBufferInfo& table,
                                 std::int32_t level) {
  const std::int32_t y = pk::signedLuma(w.centre()[x]);
  const std::int64_t divisor =
      static_cast<std::int64_t>(levelTableEntry(table, level, y).luma) * 256 + 1;
  std::int64_t best = 0;
  for (const NeighbourOffset& o : n.at) {
    const std::int32_t c = x + o.dx;
    if (Checked && (c < 0 || c >= w.width)) continue;
    const std::int64_t d = pk::signedLuma(w.at(o.dy)[c]) - y;
    const std::int64_t v = edgeResponse(d < 0 ? -d : d, divisor);
    best = v > best ? v : best;
  }
  return static_cast<std::uint8_t>(best);
}

// --- Majority
// -------------------------------------------------------------------------------

inline constexpr std::int32_t kCountedLabels = 13;  // labels 0..12 are counted
inline constexpr std::int32_t kMajorityReach = 2;

struct LabelCounts {
  std::int32_t n[kCountedLabels];
};

QV_HD void countLabel(LabelCounts& counts, std::uint8_t label, std::int32_t weight) {
  if (label < kCountedLabels) counts.n[label] += weight;
}

// The filtered label of channel k at column x (2 <= x < width - 2) of a
// complete window.
QV_HD std::uint8_t majorityLabel(const RowWindow<MapPixel, kMajorityReach>& w, std::int32_t x,
                                 int k, bool countRing) {
  const std::uint8_t centre = w.centre()[x].c[k];
  if (centre == 0) return 0;
  LabelCounts counts{};
  for (std::int32_t dy = -kMajorityReach; dy <= kMajorityReach; ++dy) {
    for (std::int32_t dx = -kMajorityReach; dx <= kMajorityReach; ++dx) {
      const bool inner = dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
      if (inner || countRing) countLabel(counts, w.at(dy)[x + dx].c[k], inner ? 2 : 1);
    }
  }
  std::int32_t winner = counts.n[1] > 0 ? 1 : 0;
  std::int32_t most = counts.n[1] > 0 ? counts.n[1] : 0;
  for (std::int32_t label = 2; label <= 8; ++label) {
    if (counts.n[label] > most) {
      most = counts.n[label];
      winner = label;
    }
  }
  const std::int32_t centreCount = centre < kCountedLabels ? counts.n[centre] : 0;
  return most > centreCount ? static_cast<std::uint8_t>(winner) : centre;
}

// The output pixel at column x of a row that is filtered.
QV_HD MapPixel majorityPixel(const RowWindow<MapPixel, kMajorityReach>& w, std::int32_t x,
                             const SkinMajoritySettings& s) {
  MapPixel out{{0, 0, 0, 0}};
  out.c[0] = majorityLabel(w, x, 0, s.ringThreshold > 1);
  if (s.channelMode != 0) {
    out.c[1] = majorityLabel(w, x, 1, true);
    out.c[2] = majorityLabel(w, x, 2, true);
  }
  return out;
}

}  // namespace vl::kernels
