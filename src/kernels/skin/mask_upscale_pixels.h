// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the twofold mask enlargements, shared by the CPU bodies and the
// CUDA entry points. Values between the source pixels are kept times 64 between the two
// stages, so the vertical pass filters the horizontal result before any rounding.
//
// Mono (bytes): between source pixels i and i + 1, 4 (9 (p[i] + p[i+1]) - p[i-1] - p[i+2])
// (the four taps / 16, times 64), the mean of two where a tap would leave the row, and the
// pixel itself past the last one; vertically the same taps over the even temporary rows,
// the mean of two near the top and bottom and the row above at the last row. Multi (four
// 16-bit words): the mean of two neighbours, truncated, both ways. Every tap set sums to
// one, so a constant mask stays constant.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/host_format_pixels.h"
#include "kernels/scalar_math.h"

namespace vl::kernels {

namespace pk = parallelsdk::kernels;

using Mask16Pixel = pk::HostPixel<std::uint16_t>;
using Wide4 = pk::HostPixel<std::int32_t>;

// Mono, horizontally: the value between source columns i and i + 1 of a row of w bytes,
// times 64.
QV_HD std::int32_t monoBetween(const std::uint8_t* p, std::int32_t i, std::int32_t w) {
  if (i - 1 >= 0 && i + 2 < w) return 4 * (9 * (p[i] + p[i + 1]) - p[i - 1] - p[i + 2]);
  if (i + 1 < w) return (64 * p[i] + 64 * p[i + 1]) >> 1;
  return 64 * p[i];
}

QV_HD std::uint8_t monoByte(std::int32_t v) {
  return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Mono, vertically: destination row k (odd) of hd rows from temporary rows t(n), n even.
template <class Row>
QV_HD std::int32_t monoVertical(Row t, std::int32_t k, std::int32_t hd) {
  if (k >= hd - 1) return t(k - 1) / 64;
  const std::int32_t above = k < 3 ? t(k - 1) : t(k - 3);
  const std::int32_t below = k >= hd - 3 ? t(k + 1) : t(k + 3);
  return (9 * (t(k - 1) + t(k + 1)) - above - below) * 8 / 8192;
}

// Multi, horizontally: the value between source pixels i and i + 1 (the pixel itself past
// the last one), times 64.
QV_HD Wide4 multiBetween(const Mask16Pixel* p, std::int32_t i, std::int32_t w) {
  Wide4 v;
  for (int k = 0; k < 4; ++k) {
    v.c[k] = i + 1 < w ? 32 * (p[i].c[k] + p[i + 1].c[k]) : 64 * p[i].c[k];
  }
  return v;
}

QV_HD Wide4 times64(const Mask16Pixel& p) {
  Wide4 v;
  for (int k = 0; k < 4; ++k) v.c[k] = 64 * p.c[k];
  return v;
}

QV_HD Mask16Pixel multiWords(const Wide4& v, std::int32_t shift) {
  Mask16Pixel p;
  for (int k = 0; k < 4; ++k) p.c[k] = static_cast<std::uint16_t>(v.c[k] >> shift);
  return p;
}

// Multi, vertically: destination row k (odd) of hd rows from temporary rows above and
// below (below is unused at the last row).
QV_HD Mask16Pixel multiVertical(const Wide4& above, const Wide4& below, bool last) {
  Mask16Pixel p;
  for (int k = 0; k < 4; ++k) {
    p.c[k] = static_cast<std::uint16_t>(last ? above.c[k] / 64 : (above.c[k] + below.c[k]) / 128);
  }
  return p;
}

}  // namespace vl::kernels
