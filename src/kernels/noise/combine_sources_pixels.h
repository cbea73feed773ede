// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the temporal pixel combine, shared by the CPU bodies and the CUDA
// entry points.
//
// Each channel of the current frame's pixel becomes a weighted mean of itself and the same
// pixel of the six neighbouring frames of the window. A neighbour's weight falls with its
// dissimilarity to the current pixel, 0 for equal values rising to 255 at a difference of
// 16384 / T in the luma and 8192 / T in a colour difference, T the level's threshold for
// that channel, and is scaled by its slot pair's Temporal weight; the current pixel weighs
// 255. Slots 1, 3, 5 (the earlier frames, nearest first) and 2, 4, 6 (the later ones) form
// two chains in which a slot counts as at least as dissimilar as the slots before it, so a
// frame beyond a change in the scene counts as no more similar than the frame before it.
// Where the level's edge strength is high the result is pulled a little back towards the
// current pixel: by at most 7 / 255 at level 0, 3 / 255 at level 2 and 1 / 255 from level
// 6 on.
//
// The mean is formed in single precision with every product rounded on its own (the GPU
// would otherwise fuse product and sum) and truncated; everything else is integer
// arithmetic, the dissimilarities through a reciprocal fixed per level instead of a
// division per pixel, the final blend at 64-bit width so that no weights can overflow it.
// With every weight 0 the pixel comes back bit for bit.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/map_pixel.h"
#include "kernels/noise/temporal_args.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace mz::kernels {

using parallelsdk::kernels::MapPixel;

inline constexpr std::int32_t kTemporalSlots = 6;
inline constexpr std::int32_t kTemporalLevels = 12;

// The divisors of one pyramid level: per channel (luma, red, blue difference) the
// difference D at which a neighbour counts as wholly dissimilar with its reciprocal (see
// dissimilarity), and the edge strength per unit of pull.
struct TemporalThresholds {
  std::int32_t divisor[3];
  std::uint32_t reciprocal[3];
  std::int32_t pullDivisor;
};

// floor(2^40 / D) + 1, that is 2^40 / D + r with 0 < r <= 1. For 0 <= n < 255 D the
// product n x reciprocal / 2^40 = n / D + n r / 2^40 exceeds n / D by less than
// 255 x 8192 / 2^40 < 2^-19, less than the 1 / D by which n / D stays below the next
// integer, so the product shifted right by 40 is n / D truncated. The table's divisors lie
// in 341 .. 8192: the reciprocal fits 32 bits and the product 64.
QV_HD std::uint32_t dissimilarityReciprocal(std::int32_t divisor) {
  const std::uint64_t scale = std::uint64_t{1} << 40;
  return static_cast<std::uint32_t>(scale / static_cast<std::uint64_t>(divisor) + 1);
}

// Levels outside the table take its nearest level.
QV_HD std::int32_t temporalLevel(std::int32_t level) {
  return level < 0 ? 0 : (level >= kTemporalLevels ? kTemporalLevels - 1 : level);
}

QV_HD TemporalThresholds temporalThresholds(std::int32_t level) {
  // Noise thresholds per level: luma grows with the level, the colour differences step up
  // from level 2 and level 7.
  const std::int32_t kLuma[kTemporalLevels] = {2, 2, 3, 5, 6, 8, 10, 12, 26, 24, 24, 24};
  const std::int32_t kColour[kTemporalLevels] = {2, 2, 4, 4, 4, 4, 4, 24, 24, 24, 24, 24};
  const std::int32_t l = temporalLevel(level);
  const std::int32_t luma = 16384 / kLuma[l];
  const std::int32_t colour = 8192 / kColour[l];
  const std::uint32_t lumaReciprocal = dissimilarityReciprocal(luma);
  const std::uint32_t colourReciprocal = dissimilarityReciprocal(colour);
  // The edge strength per unit of pull is (l / 2 + 1) x 32; as an integer division it
  // truncates exactly as the single-precision quotient of such small numbers does.
  return TemporalThresholds{
      {luma, colour, colour}, {lumaReciprocal, colourReciprocal, colourReciprocal}, (l + 2) * 16};
}

// The three channels a pixel combines: signed luma, red and blue difference.
QV_HD std::int32_t temporalChannel(const parallelsdk::kernels::YccPixel& p, int channel) {
  if (channel == 0) return parallelsdk::kernels::signedLuma(p);
  return channel == 1 ? p.cr : p.cb;
}

// min(255, |a - b| x 255 / D): 0 .. 255. A difference of D or more gives 255; below it the
// quotient comes from the reciprocal, with no division per pixel.
QV_HD std::int32_t dissimilarity(std::int32_t a, std::int32_t b, std::int32_t divisor,
                                 std::uint32_t reciprocal) {
  const std::int32_t d = a > b ? a - b : b - a;
  if (d >= divisor) return 255;
  const std::uint64_t n = static_cast<std::uint64_t>(d) * 255u;
  return static_cast<std::int32_t>((n * reciprocal) >> 40);
}

// (x0 pull + (255 - pull) a) / 255 truncated toward zero, for pull 0 .. 255 and a within
// 32 bits. On the CPU in double, which is exact here and which the row loop vectorises
// where a 64-bit division it does not: the numerator is an integer below 2^40 and the
// quotient lies between x0 and a, within 32 bits (truncatedQuotient in row_passes.h).
QV_HD std::int32_t pulledBack(std::int32_t x0, std::int32_t pull, std::int64_t a) {
  const std::int64_t n = static_cast<std::int64_t>(x0) * pull + (255 - pull) * a;
#if defined(__CUDA_ARCH__)
  return static_cast<std::int32_t>(n / 255);
#else
  return static_cast<std::int32_t>(static_cast<double>(n) / 255.0);
#endif
}

// One channel: x0 the current value, x[k] slot k + 1's, pull the edge pull 0 .. 255.
QV_HD std::int32_t combineTemporalChannel(std::int32_t x0, const std::int32_t (&x)[kTemporalSlots],
                                          std::int32_t divisor, std::uint32_t reciprocal,
                                          std::int32_t pull, const float (&pairWeight)[3]) {
  using parallelsdk::kernels::productRn;
  // Dissimilarities, each chain (every second slot) never decreasing.
  std::int32_t e[kTemporalSlots];
  for (int k = 0; k < kTemporalSlots; ++k) {
    e[k] = dissimilarity(x0, x[k], divisor, reciprocal);
    if (k >= 2) e[k] = parallelsdk::kernels::maxInt(e[k], e[k - 2]);
  }
  // A = (255 x0 - sum x_k (e_k - 255) W_k) / (255 - sum (e_k - 255) W_k). Each x_k (e_k -
  // 255) is an exact integer below 2^24, so it converts to float without rounding.
  float valueSum = 0.0f;
  float weightSum = 0.0f;
  for (int k = 0; k < kTemporalSlots; ++k) {
    const float w = pairWeight[k / 2];
    const std::int32_t lack = e[k] - 255;
    valueSum += productRn(static_cast<float>(x[k] * lack), w);
    weightSum += productRn(static_cast<float>(lack), w);
  }
  const float mean = (static_cast<float>(255 * x0) - valueSum) / (255.0f - weightSum);
  const std::int64_t a = parallelsdk::kernels::truncToInt32(mean);
  return pulledBack(x0, pull, a);
}

// The current pixel combined with its six slots; alpha stays the current pixel's.
QV_HD parallelsdk::kernels::YccPixel combineSourcesPixel(
    const parallelsdk::kernels::YccPixel& current,
    const parallelsdk::kernels::YccPixel (&slots)[kTemporalSlots], const MapPixel& edges,
    const TemporalThresholds& t, const float (&pairWeight)[3]) {
  std::int32_t out[3];
  for (int c = 0; c < 3; ++c) {
    std::int32_t x[kTemporalSlots];
    for (int k = 0; k < kTemporalSlots; ++k) x[k] = temporalChannel(slots[k], c);
    const std::int32_t pull = edges.c[c] / t.pullDivisor;
    out[c] = combineTemporalChannel(temporalChannel(current, c), x, t.divisor[c], t.reciprocal[c],
                                    pull, pairWeight);
  }
  return parallelsdk::kernels::packYcc(out[0], out[1], out[2], current.alphaSign & 0x7FFF);
}

}  // namespace mz::kernels
