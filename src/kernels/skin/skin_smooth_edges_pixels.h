// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the skin directional smoothing, shared by the CPU
// bodies and the CUDA entry points.
//
// Each channel with a direction label is averaged with its near (half the ring
// offset, truncated toward zero) and far (the ring offset) neighbour on both
// sides of the labelled line, in ten units: the centre 2; per side the near
// neighbour 1 and the far one 1, each neighbour at or beyond the channel's
// threshold T of the centre (or outside the image) replaced by the centre, and
// a far neighbour within it pulled toward the centre by its distance, (q (T -
// d) + v d) / T. The direction lines are the analysis maps'
// (kernels/orientation_pixels.h). The smoothed luma is blended with the
// pixel's own by the edge magnitude against a ceiling of 32 per level
// (32..128); the colour differences take their smoothed values. Products that
// scale by T are 64-bit.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/map_pixel.h"
#include "kernels/orientation_pixels.h"
#include "kernels/row_window.h"
#include "kernels/skin/skin_level_table_args.h"
#include "kernels/skin/skin_smooth_edges_args.h"
#include "kernels/ycc_codec.h"

namespace vl::kernels {

namespace pk = parallelsdk::kernels;
using pk::MapPixel;
using pk::RingOffset;
using pk::RowWindow;

inline constexpr std::int32_t kSmoothReach = 2;

// One side of the line: what the near sample p and the far sample q add to the
// sum.
template <bool Checked>
QV_HD std::int64_t sideUnits(const pk::YccPixel* near, const pk::YccPixel* far, int channel,
                             std::int64_t v, std::int64_t t) {
  if (Checked && near == nullptr) return 4 * v;
  const std::int64_t p = pk::channelValue(*near, channel);
  if ((p > v ? p - v : v - p) >= t) return 4 * v;
  if (Checked && far == nullptr) return p + 3 * v;
  const std::int64_t q = pk::channelValue(*far, channel);
  const std::int64_t d = q > v ? q - v : v - q;
  if (d >= t) return p + 3 * v;
  return p + 2 * v + (q * (t - d) + v * d) / t;
}

// The smoothed value of one channel at (x, centre row); labels 0 and above 8
// keep it.
template <bool Checked>
QV_HD std::int32_t smoothedValue(const RowWindow<pk::YccPixel, kSmoothReach>& w, std::int32_t x,
                                 int channel, std::uint8_t label, std::int32_t threshold) {
  const std::int64_t v = pk::channelValue(w.centre()[x], channel);
  if (label == 0 || label > pk::kRingDirections) return static_cast<std::int32_t>(v);
  const std::int64_t t = threshold == 0 ? 1 : threshold;
  const RingOffset o = pk::orientationOffset(label);
  using pk::sampleAt;
  const std::int64_t sum = 2 * v +
                           sideUnits<Checked>(sampleAt<Checked>(w, x, o.dx / 2, o.dy / 2),
                                              sampleAt<Checked>(w, x, o.dx, o.dy), channel, v, t) +
                           sideUnits<Checked>(sampleAt<Checked>(w, x, -o.dx / 2, -o.dy / 2),
                                              sampleAt<Checked>(w, x, -o.dx, -o.dy), channel, v, t);
  return static_cast<std::int32_t>(sum / 10);
}

// The luma blend ceiling of a level: 32 per level, 32 .. 128.
QV_HD std::int32_t lumaCeiling(std::int32_t level) {
  return level >= 4 ? 128 : (level <= 1 ? 32 : level * 32);
}

template <bool Checked>
QV_HD pk::YccPixel smoothedEdgePixel(const RowWindow<pk::YccPixel, kSmoothReach>& w, std::int32_t x,
                                     std::uint8_t magnitude, const MapPixel& labels,
                                     const parallelsdk::TBufferInfo& thresholds,
                                     std::int32_t level) {
  const pk::YccPixel& p = w.centre()[x];
  const std::int32_t y = pk::signedLuma(p);
  const LevelTableEntry e = levelTableEntry(thresholds, level, y);
  const std::int32_t sy = smoothedValue<Checked>(w, x, pk::kLumaChannel, labels.c[0], e.luma);
  const std::int32_t cr = smoothedValue<Checked>(w, x, pk::kRedChannel, labels.c[1], e.red);
  const std::int32_t cb = smoothedValue<Checked>(w, x, pk::kBlueChannel, labels.c[2], e.blue);
  const std::int32_t c = lumaCeiling(level);
  const std::int32_t j = magnitude < c ? magnitude : c;
  const std::int32_t out = (j * sy + (c - j) * y) / c;
  return pk::packYcc(out, cr, cb, p.alphaSign & 0x7FFF);
}

}  // namespace vl::kernels
