// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the skin level combine, shared by the CPU bodies and
// the CUDA entry points.
//
// Per channel (signed luma, 16-bit alpha, red and blue difference), with l the
// level, u its coarser level enlarged, s the smoothed level, b the enlarged
// coarser result, w the channel's weight byte (64: smoothed, 0: base) and T its
// detail weight:
//   p = s - (w - 64)(b - s) / 64   where the level pulls (pull level below the
//   level),
//       b                          elsewhere;
//   r = p - (T - 128)(b + l - p - u) / 128,
// so T = 128 keeps the pulled base and T = 0 adds the level's full detail l -
// u. Divisions truncate toward zero; the products are 64-bit and the results
// keep their low 32 bits, which is the 32-bit result wherever that does not
// overflow. Nothing is clamped: the result is packed as it is (luma magnitude
// and sign, alpha's upper 15 bits, the low 16 bits of each difference).
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/map_pixel.h"
#include "kernels/skin/skin_combine_levels_args.h"
#include "kernels/skin/skin_level_table_args.h"
#include "kernels/ycc_codec.h"

namespace vl::kernels {

namespace pk = parallelsdk::kernels;
using pk::MapPixel;

inline constexpr std::int64_t kFullPull = 64;
inline constexpr std::int64_t kKeepBase = 128;

QV_HD std::int32_t combinedChannel(std::int32_t l, std::int32_t u, std::int32_t s, std::int32_t b,
                                   std::int32_t w, std::int32_t t, bool pull) {
  const std::int64_t p = pull ? s - ((w - kFullPull) * (std::int64_t{b} - s)) / kFullPull : b;
  return static_cast<std::int32_t>(p -
                                   ((t - kKeepBase) * (b + std::int64_t{l} - p - u)) / kKeepBase);
}

// The weights of a pixel; a missing weights row weighs 0.
QV_HD MapPixel combineWeights(const MapPixel* row, std::int32_t x) {
  return row == nullptr ? MapPixel{{0, 0, 0, 0}} : row[x];
}

QV_HD pk::YccPixel combinedPixel(const pk::YccPixel& lp, const pk::YccPixel& up,
                                 const pk::YccPixel& sp, const pk::YccPixel& bp, const MapPixel& w,
                                 const parallelsdk::TBufferInfo& detailWeights,
                                 const SkinLevelCombineSettings& settings) {
  const pk::Ycc4i l = pk::unpackYcc(lp);
  const pk::Ycc4i u = pk::unpackYcc(up);
  const pk::Ycc4i s = pk::unpackYcc(sp);
  const pk::Ycc4i b = pk::unpackYcc(bp);
  const LevelTableEntry t = levelTableEntry(detailWeights, settings.level, b.y);
  const bool pull = settings.pullFromLevel < settings.level;
  return pk::packYcc(pk::Ycc4i{combinedChannel(l.y, u.y, s.y, b.y, w.c[0], t.luma, pull),
                               combinedChannel(l.cr, u.cr, s.cr, b.cr, w.c[1], t.red, pull),
                               combinedChannel(l.cb, u.cb, s.cb, b.cb, w.c[2], t.blue, pull),
                               combinedChannel(l.a, u.a, s.a, b.a, w.c[3], t.alpha, pull)});
}

// The base re-encoded as it is: B itself, but for a negative zero luma turning
// positive.
QV_HD pk::YccPixel reencodedBase(const pk::YccPixel& bp) { return pk::packYcc(pk::unpackYcc(bp)); }

}  // namespace vl::kernels
