// Copyright Quorvane. All rights reserved.
// What the tests of the noise output kernels (level combine, light-only output) share:
// buffer parameters, Light curves, seeded working pixels, the plain decoding and grading
// formulas the results are checked against, and byte-exact pixel comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "compute/kernel_param.h"
#include "kernels/host_format_stores.h"
#include "kernels/noise/compose_args.h"
#include "kernels/ycc_codec.h"
#include "support/kernel_harness.h"

namespace mz::kernels::test {

namespace pk = parallelsdk::kernels;

using qv::test::bufferParam;
using qv::test::noBuffer;

inline constexpr std::int32_t kCurveEntries = 65536;

inline std::vector<std::int32_t> identityCurve() {
  std::vector<std::int32_t> curve(kCurveEntries);
  for (std::int32_t i = 0; i < kCurveEntries; ++i) curve[i] = i;
  return curve;
}
inline std::vector<std::int32_t> invertingCurve() {
  std::vector<std::int32_t> curve(kCurveEntries);
  for (std::int32_t i = 0; i < kCurveEntries; ++i) curve[i] = 65535 - i;
  return curve;
}
// A brightening curve whose top end overshoots 65535 and whose bottom end is negative, so
// both clamps of the curve's values are exercised.
inline std::vector<std::int32_t> overshootingCurve() {
  std::vector<std::int32_t> curve(kCurveEntries);
  for (std::int32_t i = 0; i < kCurveEntries; ++i) curve[i] = i + i / 4 - 300;
  return curve;
}

// A working pixel from signed luma, the differences and a 15-bit alpha.
inline pk::YccPixel ycc(std::int32_t y, std::int32_t cr, std::int32_t cb, std::int32_t alpha15) {
  return pk::YccPixel{static_cast<std::uint16_t>(y < 0 ? -y : y),
                      static_cast<std::uint16_t>(alpha15 | (y < 0 ? 0x8000 : 0)),
                      static_cast<std::int16_t>(cr), static_cast<std::int16_t>(cb)};
}

// Working pixels over the whole encoded range, one in eight with a negative luma.
inline pk::YccPixel randomYcc(std::mt19937& g) {
  std::uniform_int_distribution<int> luma(0, 43983), alpha(0, 0x7FFF), chroma(-22472, 22479);
  const int sign = g() % 8 == 0 ? -1 : 1;
  return ycc(sign * luma(g), chroma(g), chroma(g), alpha(g));
}

// --- Plain formulas ------------------------------------------------------------------------

struct Channels {
  std::int64_t y;
  std::int64_t cr;
  std::int64_t cb;
  std::int64_t a;  // 16-bit alpha
};

inline Channels channelsOf(const pk::YccPixel& p) {
  const std::int64_t a15 = p.alphaSign & 0x7FFF;
  return Channels{(p.alphaSign & 0x8000) ? -std::int64_t{p.luma} : std::int64_t{p.luma}, p.cr, p.cb,
                  (a15 << 1) | (a15 & 1)};
}

// The back-conversion: (s >> 10) plus 2 when bit 10 is set, clamped to 16 bits.
inline std::int32_t decoded(std::int64_t s) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>((s >> 10) + ((s >> 9) & 2), 0, 65535));
}
inline pk::Rgb16 rgbOf(std::int64_t y, std::int64_t cr, std::int64_t cb) {
  return pk::Rgb16{decoded(1526 * y + 2092 * cr), decoded(1526 * y - 1066 * cr - 516 * cb),
                   decoded(1526 * y + 2644 * cb)};
}
inline pk::Rgb16 rgbOf(const pk::YccPixel& p) {
  const Channels c = channelsOf(p);
  return rgbOf(c.y, c.cr, c.cb);
}

// White Balance and Light over a whole 65536-entry curve.
inline pk::Rgb16 graded(const pk::Rgb16& c, const NoiseComposeSettings& s,
                        const std::vector<std::int32_t>& curve) {
  if (s.light <= 0 && s.whiteBalance == 0) return c;
  const auto index = [](float v) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), 0.0f, 65535.0f));
  };
  const auto value = [&](int i) { return std::clamp(curve[i], 0, 65535); };
  return pk::Rgb16{value(index(static_cast<float>(c.r) * s.redGain)), value(c.g),
                   value(index(static_cast<float>(c.b) * s.blueGain))};
}

// --- Comparing pixels ----------------------------------------------------------------------

template <class Pixel>
std::string bytesText(const Pixel& p) {
  unsigned char bytes[sizeof(Pixel)];
  std::memcpy(bytes, &p, sizeof(Pixel));
  std::ostringstream text;
  text << std::hex;
  for (unsigned char b : bytes) text << static_cast<int>(b) << ' ';
  return text.str();
}

// Bit for bit, so float stores must compute the very same value.
template <class Pixel>
::testing::AssertionResult samePixel(const Pixel& got, const Pixel& want) {
  if (std::memcmp(&got, &want, sizeof(Pixel)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << bytesText(got) << "want " << bytesText(want);
}

}  // namespace mz::kernels::test
