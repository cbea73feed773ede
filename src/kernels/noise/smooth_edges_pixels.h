// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the noise directional smoothing, shared by the CPU bodies and the
// CUDA entry points.
//
// Each channel with an orientation code is averaged along the code's line only: from the
// centre, each of the two directions is walked at 1/2, 1, 3/2, 2 and 5/2 times the ring
// offset (halves truncated towards zero), and a sample counts only while its distance d
// from the centre stays below a limit that tightens with the distance walked (T, T, 2T/3,
// T/2, T/2); it adds weight T - d. The first sample outside the image or beyond its limit
// ends that direction. The centre weighs T. T is the channel's noise threshold for the
// centre's luma bin, four times the table value on the two finest levels and twice on the
// others, so the finest levels average over larger differences; a threshold of 0 becomes 1,
// which keeps the weight above 0. Sums are 64-bit integers, no floating point.
//
// The smoothed luma is clamped at 0 and stored without a sign; the colour differences are
// not clamped. A code of 0 keeps the channel's value, and so does a code above 8, which
// the orientation kernels never write.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/noise_map_pixels.h"
#include "kernels/row_window.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

using parallelsdk::kernels::boundedRows;
using parallelsdk::kernels::clampedRows;
using parallelsdk::kernels::ColumnRange;
using parallelsdk::kernels::interiorColumns;
using parallelsdk::kernels::RowWindow;
using parallelsdk::kernels::sampleAt;

using parallelsdk::kernels::YccPixel;

inline constexpr int kSmoothingReach = 5;  // steps per direction, and rows read each way

// The weight scale T of a channel from its table threshold.
QV_HD std::int64_t smoothingThreshold(std::int32_t tableThreshold, std::int32_t level) {
  const std::int64_t t = (level < 2 ? 4 : 2) * static_cast<std::int64_t>(tableThreshold);
  return t == 0 ? 1 : t;
}

// The distance limits of steps 1 .. 5.
struct StepLimits {
  std::int64_t limit[kSmoothingReach];
};

QV_HD StepLimits stepLimits(std::int64_t t) { return StepLimits{{t, t, 2 * t / 3, t / 2, t / 2}}; }

struct WeightedSum {
  std::int64_t sum;
  std::int64_t weight;
};

// Adds the accepted samples of one direction.
template <bool Checked, int Channel>
QV_HD void walkDirection(const RowWindow<YccPixel, kSmoothingReach>& w, std::int32_t x,
                         std::int32_t centre, std::int64_t t, const StepLimits& limits,
                         RingOffset o, WeightedSum& acc) {
  for (int k = 1; k <= kSmoothingReach; ++k) {
    const YccPixel* p = sampleAt<Checked>(w, x, k * o.dx / 2, k * o.dy / 2);
    if (Checked && p == nullptr) return;
    const std::int32_t s = channelValue(*p, Channel);
    const std::int64_t d = s > centre ? s - centre : centre - s;
    if (d >= limits.limit[k - 1]) return;
    acc.weight += t - d;
    acc.sum += (t - d) * s;
  }
}

// The channel's value averaged along the line of its code; codes 0 and above 8 keep it.
template <bool Checked, int Channel>
QV_HD std::int32_t smoothedChannel(const RowWindow<YccPixel, kSmoothingReach>& w, std::int32_t x,
                                   std::uint8_t code, std::int32_t tableThreshold,
                                   std::int32_t level) {
  const std::int32_t centre = channelValue(w.centre()[x], Channel);
  if (code == 0 || code > kRingDirections) return centre;
  const std::int64_t t = smoothingThreshold(tableThreshold, level);
  const StepLimits limits = stepLimits(t);
  WeightedSum acc{t * centre, t};
  const RingOffset o = orientationOffset(code);
  walkDirection<Checked, Channel>(w, x, centre, t, limits, o, acc);
  walkDirection<Checked, Channel>(w, x, centre, t, limits, opposite(o), acc);
  return static_cast<std::int32_t>(acc.sum / acc.weight);
}

// The output pixel of (x, centre row); the table entry is chosen once, from the centre's
// luma, for all three channels.
template <bool Checked>
QV_HD YccPixel smoothedPixel(const RowWindow<YccPixel, kSmoothingReach>& w, std::int32_t x,
                             const MapPixel& codes, const parallelsdk::TBufferInfo& table,
                             const SmoothEdgesSettings& s) {
  const YccPixel& p = w.centre()[x];
  if (s.copyOnly != 0) return p;
  const std::int32_t level = s.tableLevel;
  const NoiseLevelEntry e = levelEntry(table, level, parallelsdk::kernels::signedLuma(p));
  const std::int32_t y =
      smoothedChannel<Checked, kLumaChannel>(w, x, codes.c[kLumaChannel], e.luma, level);
  YccPixel out = p;
  out.luma = static_cast<std::uint16_t>(y > 0 ? y : 0);
  out.alphaSign = static_cast<std::uint16_t>(p.alphaSign & ~parallelsdk::kernels::kLumaSignBit);
  if (s.colour != 0) {
    out.cr = static_cast<std::int16_t>(
        smoothedChannel<Checked, kRedChannel>(w, x, codes.c[kRedChannel], e.red, level));
    out.cb = static_cast<std::int16_t>(
        smoothedChannel<Checked, kBlueChannel>(w, x, codes.c[kBlueChannel], e.blue, level));
  }
  return out;
}

}  // namespace mz::kernels
