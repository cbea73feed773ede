// Copyright Quorvane. All rights reserved.
#include "kernels/host_format_stores.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ycc_printing.h"

namespace parallelsdk::kernels {
namespace {

TEST(FloatToHalf, EveryFiniteHalfRoundTrips) {
  for (std::uint32_t h = 0; h <= 0xFFFF; ++h) {
    if (((h >> 10) & 0x1F) == 0x1F) continue;  // infinities and NaNs decode as ordinary values
    const auto half = static_cast<std::uint16_t>(h);
    ASSERT_EQ(floatToHalf(halfToFloat(half)), half) << std::hex << h;
  }
}

// Halfway between two neighbouring halves the one farther from zero is chosen (rounding
// to even would pick the even mantissa every second time); just below halfway the nearer.
TEST(FloatToHalf, TiesRoundAwayFromZero) {
  for (std::uint32_t h = 0; h < 0x7BFF; ++h) {
    const float low = halfToFloat(static_cast<std::uint16_t>(h));
    const float high = halfToFloat(static_cast<std::uint16_t>(h + 1));
    const float middle = low + (high - low) / 2;  // exact: halves have 11 significant bits
    ASSERT_EQ(floatToHalf(middle), h + 1) << std::hex << h;
    ASSERT_EQ(floatToHalf(-middle), (h + 1) | 0x8000) << std::hex << h;
    ASSERT_EQ(floatToHalf(std::nextafter(middle, 0.0f)), h) << std::hex << h;
  }
}

TEST(FloatToHalf, SpecialValues) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    std::uint16_t half;
  };
  const Case cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3C00},
      {1.0f + 1.0f / 2048.0f, 0x3C01},  // a tie: even rounding would give 0x3C00
      {65504.0f, 0x7BFF},               // the largest half
      {65519.99f, 0x7BFF},
      {65520.0f, 0x7C00},  // halfway to 2^16: infinity
      {1.0e9f, 0x7C00},
      {inf, 0x7C00},
      {-inf, 0xFC00},
      {std::ldexp(1.0f, -25), 0x0001},  // half the smallest subnormal rounds up
      {std::nextafter(std::ldexp(1.0f, -25), 0.0f), 0x0000},
      {std::ldexp(1.0f, -149), 0x0000},    // float subnormals vanish
      {std::ldexp(1023.5f, -24), 0x0400},  // the largest subnormal rounds into the normals
      {65280.0f / 65535.0f, 0x3BF8},
  };
  for (const auto& c : cases) EXPECT_EQ(floatToHalf(c.value), c.half) << c.value;
  EXPECT_EQ(floatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7FFF, 0x7E00);
}

template <class Channel>
std::array<Channel, 4> channels(const HostPixel<Channel>& p) {
  return {p.c[0], p.c[1], p.c[2], p.c[3]};
}

// One pixel of distinct channels, R = 65535, G = 32768, B = 0, alpha 65280 (8-bit 255 in
// the working form), through every plain layout.
TEST(RgbStores, PositionsAndScales) {
  const Rgb16 c{65535, 32768, 0};
  const std::int32_t a = 65280;
  using Bytes = std::array<std::uint8_t, 4>;
  using Words = std::array<std::uint16_t, 4>;
  using Floats = std::array<float, 4>;
  const float g = 32768.0f / 65535.0f;
  const float af = 65280.0f / 65535.0f;
  EXPECT_EQ(channels(Bgra8Store::store(c, a)), (Bytes{0, 128, 255, 255}));
  EXPECT_EQ(channels(Rgba8Store::store(c, a)), (Bytes{255, 128, 0, 255}));
  EXPECT_EQ(channels(Argb8Store::store(c, a)), (Bytes{255, 255, 128, 0}));
  EXPECT_EQ(channels(BgraFloatStore::store(c, a)), (Floats{0.0f, g, 1.0f, af}));
  EXPECT_EQ(channels(RgbaFloatStore::store(c, a)), (Floats{1.0f, g, 0.0f, af}));
  EXPECT_EQ(channels(ArgbFloatStore::store(c, a)), (Floats{af, 1.0f, g, 0.0f}));
  EXPECT_NEAR(af, 0.99611f, 0.000005f);
  const std::uint16_t gh = floatToHalf(g);
  EXPECT_EQ(channels(BgraHalfStore::store(c, a)), (Words{0, gh, 0x3C00, 0x3BF8}));
  EXPECT_EQ(channels(RgbaHalfStore::store(c, a)), (Words{0x3C00, gh, 0, 0x3BF8}));
  // 0..32768: 65535 gives 32768, 32768 gives 16384 (16384.25 truncated), 65280 gives 32640.
  EXPECT_EQ(channels(Argb15Store::store(c, a)), (Words{32640, 32768, 16384, 0}));
  EXPECT_EQ(channels(Argb15Store::store(Rgb16{3, 2, 1}, 65534)), (Words{32767, 1, 1, 0}))
      << "1.5, 1.0 and 0.5 truncate";
}

TEST(VuyaStores, BlackWhiteAndTheDifferenceEnds) {
  struct Case {
    const char* what;
    Rgb16 c;
    std::array<std::uint8_t, 4> bytes;  // V, U, Y, A
    std::array<float, 4> floats;
  };
  // Black has differences 0; white 7 each (the encoding's rounding): both stay 127 in
  // 8 bits. Pure red has V = 22479, the top of the range; cyan V = -22472, the bottom.
  const Case cases[] = {
      {"black", {0, 0, 0}, {127, 127, 0, 255}, {0.0f, 0.0f, 0.0f, 65280.0f / 65535.0f}},
      {"white",
       {65535, 65535, 65535},
       {127, 127, 255, 255},
       {7.0f / 22479.0f, 7.0f / 22479.0f, 1.0f, 65280.0f / 65535.0f}},
      {"red",
       {65535, 0, 0},
       {255, 84, 76, 255},
       {1.0f, -7576.0f / 22472.0f, 13159.0f / 43983.0f, 65280.0f / 65535.0f}},
      {"cyan",
       {0, 65535, 65535},
       {0, 170, 178, 255},
       {-1.0f, 7583.0f / 22479.0f, 30823.0f / 43983.0f, 65280.0f / 65535.0f}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(channels(Vuya8Store::store(c.c, 65280)), c.bytes) << c.what;
    EXPECT_EQ(channels(VuyaFloatStore::store(c.c, 65280)), c.floats) << c.what;
  }
}

TEST(YccEncodeStore, EncodesWithTheUpperAlphaBits) {
  EXPECT_EQ(YccEncodeStore::store(Rgb16{65535, 65535, 65535}, 65280),
            (YccPixel{43983, 32640, 7, 7}));
  EXPECT_EQ(YccEncodeStore::store(Rgb16{0, 0, 0}, 65535), (YccPixel{0, 0x7FFF, 0, 0}));
  EXPECT_EQ(YccEncodeStore::store(Rgb16{65535, 0, 0}, 1), (YccPixel{13159, 0, 22479, -7576}));
}

}  // namespace
}  // namespace parallelsdk::kernels
