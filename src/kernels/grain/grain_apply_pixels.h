// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the grain apply, shared by the CPU bodies and the CUDA entry
// points: the grain planes sampled at the output pixel, their gain by the graded pixel's
// luma, the grain added in the luma and colour-difference model of ycc_codec.h, the blend
// with the plain pixel (the before/after views are in kernels/preview_geometry.h).
//
// Each plane pixel covers 2 x 2 output pixels, averaged with its right and lower
// neighbours (the last column and row with themselves), and the planes repeat every
// 2 Wp x 2 Hp output pixels, so an odd frame's last column (row) takes plane column (row)
// 0. Planes missing or of unequal sizes give no grain.
//
// Highlight roll-off: the grain is compared with the graded pixel's headroom to white, and
// where it exceeds it, the excess shifted right by (luma strength / 8 + 1) would be taken
// back off the raised luma. That shift is at least 1, so the pulled-back sum still exceeds
// white and the clamp to 43983 gives the same value: the roll-off is the clamp, the same
// on every row, and nothing further is computed for it. (Comparing a row-dependent
// quantity instead would band the near-white areas row by row.)
//
// Everything up to the output store is integer fixed point; products and sums that
// arbitrary planes or responses could push past 32 bits are formed in 64 bits before their
// clamps. The blend amount is limited to 0..128 and the preview offset to -128..128, their
// ranges, so that a blend cannot leave the 16-bit range and the split line stays in the
// frame.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/grain/grain_apply_args.h"
#include "kernels/grain/rgb16_pixel.h"
#include "kernels/host_format_stores.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace hx::kernels {

namespace pk = parallelsdk::kernels;

inline constexpr std::int32_t kWhiteLuma = 43983;
inline constexpr std::int32_t kLowDifference = -22472;
inline constexpr std::int32_t kHighDifference = 22479;
inline constexpr std::int32_t kUnityGain = 128;
inline constexpr std::int32_t kFullBlend = 128;

QV_HD std::int64_t clampWide(std::int64_t v, std::int64_t low, std::int64_t high) {
  return v < low ? low : (v > high ? high : v);
}

// The rows of the three planes one output row samples: its plane row and the one below.
struct GrainRows {
  const std::int32_t* at[3] = {nullptr, nullptr, nullptr};
  const std::int32_t* below[3] = {nullptr, nullptr, nullptr};
  std::int32_t width = 0;  // Wp; 0 when the row has no grain
};

struct GrainSample {
  std::int32_t luma;
  std::int32_t cr;
  std::int32_t cb;
};

// Plane row and the row below of output row y, for a plane of `height` rows (> 0).
struct PlaneRowPair {
  std::int32_t at;
  std::int32_t below;
};
QV_HD PlaneRowPair planeRowsOf(std::int32_t y, std::int32_t height) {
  const std::int32_t p = (y % (2 * height)) / 2;
  return PlaneRowPair{p, pk::minInt(p + 1, height - 1)};
}

QV_HD std::int32_t halfSum(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>((std::int64_t{a} + b) / 2);
}

// The grain of plane column px (0 .. Wp - 1) of rows that have grain.
QV_HD GrainSample grainAtPlaneColumn(const GrainRows& g, std::int32_t px) {
  const std::int32_t px1 = pk::minInt(px + 1, g.width - 1);
  std::int32_t v[3];
  for (int k = 0; k < 3; ++k) {
    v[k] = halfSum(halfSum(g.at[k][px1], g.at[k][px]), halfSum(g.below[k][px1], g.below[k][px]));
  }
  return GrainSample{v[0], v[1], v[2]};
}

// The grain of source column x (>= 0).
QV_HD GrainSample grainAt(const GrainRows& g, std::int32_t x) {
  if (g.width <= 0) return GrainSample{0, 0, 0};
  // Only an odd frame's last column lies past one period of the planes.
  const std::int32_t period = 2 * g.width;
  return grainAtPlaneColumn(g, (x < period ? x : x % period) / 2);
}

// The response table's gain at luma y (0..43983): linear between its points 4096 apart,
// the last point from 40960 up. Both values are formed and one chosen, so that a CPU
// column loop runs without a branch; below 40960 the segment is at most 9, so its limit
// only keeps the unused interpolation above inside the table.
QV_HD std::int64_t grainGain(const GrainApplySettings& s, std::int32_t y) {
  const std::int32_t i = pk::minInt(pk::maxInt(y, 0) >> 12, 9);
  const std::int32_t f = pk::maxInt(y, 0) & 4095;
  const std::int64_t between =
      (std::int64_t{s.response[i + 1]} * f + std::int64_t{s.response[i]} * (4096 - f)) >> 12;
  return y >= 40960 ? std::int64_t{s.response[10]} : between;
}

// The graded colour with the grain added.
QV_HD pk::Rgb16 grainedColour(const Rgba16Pixel& graded, const GrainSample& grain,
                              const GrainApplySettings& s) {
  const pk::YccValues ycc = pk::yccValues(pk::Rgb16{graded.c[0], graded.c[1], graded.c[2]});
  const std::int64_t gain = grainGain(s, ycc.y);
  const bool chroma = s.chromaOff == 0;
  // Scaled by gain / 128 whatever the gain: at unity (g x 128) >> 7 is g itself, and the
  // differences are not read without chroma.
  const std::int64_t g0 = (std::int64_t{grain.luma} * gain) >> 7;
  const std::int64_t g1 = (std::int64_t{grain.cr} * gain) >> 7;
  const std::int64_t g2 = (std::int64_t{grain.cb} * gain) >> 7;
  const auto y = static_cast<std::int32_t>(clampWide(ycc.y + g0, 0, kWhiteLuma));
  const auto c1 =
      chroma ? static_cast<std::int32_t>(clampWide(ycc.v + g1, kLowDifference, kHighDifference))
             : 0;
  const auto c2 =
      chroma ? static_cast<std::int32_t>(clampWide(ycc.u + g2, kLowDifference, kHighDifference))
             : 0;
  return pk::decodeYcc(y, c1, c2);
}

QV_HD std::int32_t blendAmount(const GrainApplySettings& s) {
  return pk::maxInt(0, pk::minInt(s.blend, kFullBlend));
}

// The processed colour mixed with the plain one by m / 128 (m in 0..128); at m = 128 the
// mix is the processed channel itself ((p x 128) >> 7 with p in 0..65535).
QV_HD pk::Rgb16 blended(const pk::Rgb16& processed, const Rgba16Pixel& plain, std::int32_t m) {
  const auto mix = [&](std::int32_t p, std::int32_t q) {
    return (p * m + q * (kFullBlend - m)) >> 7;
  };
  return pk::Rgb16{mix(processed.r, plain.c[0]), mix(processed.g, plain.c[1]),
                   mix(processed.b, plain.c[2])};
}

QV_HD pk::Rgb16 plainColour(const Rgba16Pixel& p) { return pk::Rgb16{p.c[0], p.c[1], p.c[2]}; }

}  // namespace hx::kernels
