// Copyright Quorvane. All rights reserved.
// The 8-bit maps of the noise analysis and the orientation codes, shared by the CPU bodies
// and the CUDA entry points.
//
// An edge map and an orientation map have the same pixel (MapPixel): an edge map holds
// edge strengths 0..255, an orientation map codes 0..8, 0 meaning no direction. Code c
// names a line through the pixel by two opposite ring offsets, the first of which turns
// clockwise from (-2, 0) in eight steps; rows grow downwards. The codes are circular: 8
// lies next to 1 (orientation_vote.h).
//
//   code  1        2         3         4         5        6         7         8
//   first (-2, 0)  (-2, -1)  (-2, -2)  (-1, -2)  (0, -2)  (+1, -2)  (+2, -2)  (+2, -1)
//
// The gradient kernel chooses codes along these lines, the correction votes over them and
// the directional smoothing walks them: one table serves all three. The analysis and the
// smoothing also share the lookup of a pixel's noise thresholds.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/map_pixel.h"
#include "kernels/noise/orientation_vote.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

// Channel positions in a map pixel, and the YCC channel each one describes.
inline constexpr int kLumaChannel = 0;
inline constexpr int kRedChannel = 1;
inline constexpr int kBlueChannel = 2;
inline constexpr int kMapChannels = 3;

// The channel value the analysis compares: the signed luma, or a colour difference.
QV_HD std::int32_t channelValue(const parallelsdk::kernels::YccPixel& p, int channel) {
  if (channel == kLumaChannel) return parallelsdk::kernels::signedLuma(p);
  return channel == kRedChannel ? p.cr : p.cb;
}

struct RingOffset {
  std::int32_t dx;
  std::int32_t dy;
};

// The first ring offset of code 1..8; the second is its opposite.
QV_HD RingOffset orientationOffset(std::int32_t code) {
  constexpr RingOffset kFirst[kRingDirections] = {{-2, 0}, {-2, -1}, {-2, -2}, {-1, -2},
                                                    {0, -2}, {1, -2},  {2, -2},  {2, -1}};
  return kFirst[code - 1];
}

QV_HD RingOffset opposite(RingOffset o) { return RingOffset{-o.dx, -o.dy}; }

// The thresholds of a pixel of signed luma y on a table level, from the level table
// buffer; bounded by the table and by the buffer (level_table_args.h).
QV_HD NoiseLevelEntry levelEntry(const parallelsdk::TBufferInfo& table, std::int32_t level,
                                 std::int32_t y) {
  const std::uint64_t bytes = table.size > 0 ? static_cast<std::uint64_t>(table.size) : 0;
  return noiseTableEntry(table.as<const void>(), bytes, level, y);
}

}  // namespace mz::kernels
