// Copyright Quorvane. All rights reserved.
#include "kernels/ycc_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "support/half_reference.h"

namespace parallelsdk::kernels {
namespace {

// Every half below exponent 31 decodes exactly as IEEE binary16 defines it:
// signed zeros, subnormals and normals alike.
TEST(HalfToFloat, MatchesIeeeHalfBelowExponent31) {
  for (std::uint32_t bits = 0; bits < 0x10000; ++bits) {
    const auto h = static_cast<std::uint16_t>(bits);
    if (((h >> 10) & 0x1F) == 31) continue;
    const float want = qv::test::halfToFloatReference(h);
    const float got = halfToFloat(h);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
        << "half 0x" << std::hex << bits;
  }
}

// Exponent 31 is an ordinary exponent: infinities are +-65536, NaN patterns finite.
TEST(HalfToFloat, Exponent31IsOrdinary) {
  EXPECT_EQ(halfToFloat(0x7C00), 65536.0f);
  EXPECT_EQ(halfToFloat(0xFC00), -65536.0f);
  EXPECT_EQ(halfToFloat(0x7E00), 98304.0f);
  EXPECT_EQ(halfToFloat(0x7FFF), 65536.0f * (1.0f + 1023.0f / 1024.0f));
}

// The IEEE decoding is the same below exponent 31 and gives infinities and NaN there.
TEST(IeeeHalfToFloat, MatchesIeeeHalfEverywhere) {
  for (std::uint32_t bits = 0; bits < 0x10000; ++bits) {
    const auto h = static_cast<std::uint16_t>(bits);
    const float want = qv::test::halfToFloatReference(h);
    const float got = ieeeHalfToFloat(h);
    if (std::isnan(want)) {
      ASSERT_TRUE(std::isnan(got)) << "half 0x" << std::hex << bits;
      continue;
    }
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
        << "half 0x" << std::hex << bits;
  }
}

TEST(FloatConversions, TruncateSaturateAndClamp) {
  struct Case {
    float value;
    std::int32_t truncated;
    std::int32_t clamped;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // truncToInt32(value), and clampedFloatTo16 of the same value taken as a channel.
  const Case cases[] = {
      {0.0f, 0, 0},
      {-0.0f, 0, 0},
      {0.99f, 0, 64879},          // 0.99 x 65535 = 64879.65
      {-0.99f, 0, 0},             // toward zero, then clamped
      {-4.6f, -4, 0},
      {1.0f, 1, 65535},
      {2.0f, 2, 65535},
      {1e10f, 2147483647, 65535},  // past the 32-bit range
      {-1e10f, -2147483647 - 1, 0},
      {inf, 2147483647, 65535},
      {-inf, -2147483647 - 1, 0},
      {nan, 0, 0},
      {2147483520.0f, 2147483520, 65535},  // the largest float below 2^31
  };
  for (const auto& c : cases) {
    EXPECT_EQ(truncToInt32(c.value), c.truncated) << c.value;
    EXPECT_EQ(clampedFloatTo16(c.value), c.clamped) << c.value;
  }
}

YccPixel ycc(std::uint16_t luma, std::uint16_t alphaSign, std::int16_t cr, std::int16_t cb) {
  return YccPixel{luma, alphaSign, cr, cb};
}

TEST(DecodeYcc, Table) {
  struct Case {
    const char* what;
    YccPixel pixel;
    std::int32_t r, g, b;
  };
  const Case cases[] = {
      {"white", ycc(43983, 0, 0, 0), 65535, 65535, 65535},
      {"encoded white", ycc(43983, 0x7FFF, 7, 7), 65535, 65534, 65535},
      {"black", ycc(0, 0, 0, 0), 0, 0, 0},
      {"negative luma clamps to 0", ycc(1000, 0x8000, 0, 0), 0, 0, 0},
      {"alpha is not decoded", ycc(1000, 0x7FFF, 0, 0), 1490, 1490, 1490},
      // 1526 x 1001 = 1527526: x >> 10 is 1491 with bit 10 set, so 2 is added.
      {"bit 10 set adds 2", ycc(1001, 0, 0, 0), 1493, 1493, 1493},
      // 8-bit red's encoding (13108, 22392, -7547).
      {"8-bit red", ycc(13108, 0, 22392, -7547), 65280, 26, 49},
      {"pure red difference", ycc(0, 0, 22479, 0), 45925, 0, 0},
      {"pure blue difference", ycc(0, 0, 0, 22479), 0, 0, 58043},
  };
  for (const auto& c : cases) {
    const Rgb16 rgb = decodeYcc(c.pixel);
    EXPECT_EQ(rgb.r, c.r) << c.what;
    EXPECT_EQ(rgb.g, c.g) << c.what;
    EXPECT_EQ(rgb.b, c.b) << c.what;
  }
}

// Filter results reach the decoding unpacked, anywhere in the 32-bit range; the matrix sums
// then pass 2^31 and must still clamp as the exact sums do.
TEST(DecodeYcc, ValuesOutsideTheWordRanges) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    const char* what;
    std::int32_t y, cr, cb;
    std::int32_t r, g, b;
  };
  const Case cases[] = {
      {"largest luma", kMax, 0, 0, 65535, 65535, 65535},
      {"smallest luma", kMin, 0, 0, 0, 0, 0},
      // Green takes -1066 Cr - 516 Cb: the opposite sign of red and blue.
      {"largest red difference", 0, kMax, 0, 65535, 0, 0},
      {"smallest red difference", 0, kMin, 0, 0, 65535, 0},
      {"largest blue difference", 0, 0, kMax, 0, 0, 65535},
      {"smallest blue difference", 0, 0, kMin, 0, 65535, 0},
      // 1526 x 2^31 is smaller than 2092 x 2^31 and 2644 x 2^31, larger than 1066 x 2^31.
      {"largest luma, smallest differences", kMax, kMin, kMin, 0, 65535, 0},
      {"smallest luma, largest differences", kMin, kMax, kMax, 65535, 0, 65535},
      // Red: 1526000000 - 1464400000 = 61600000, >> 10 is 60156 with bit 10 clear. Green:
      // 1526000000 + 746200000 passes 2^31 and clamps to white.
      {"red cancels, green passes 2^31", 1000000, -700000, 0, 60156, 65535, 65535},
  };
  for (const auto& c : cases) {
    const Rgb16 rgb = decodeYcc(c.y, c.cr, c.cb);
    EXPECT_EQ(rgb.r, c.r) << c.what;
    EXPECT_EQ(rgb.g, c.g) << c.what;
    EXPECT_EQ(rgb.b, c.b) << c.what;
  }
}

}  // namespace
}  // namespace parallelsdk::kernels
