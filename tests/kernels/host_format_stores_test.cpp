// Copyright Quorvane. All rights reserved.
#include "kernels/host_format_stores.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// An 8-bit code k stands for 16-bit 256 k (the 8-bit input's scale): every 16-bit value
// stores as the code nearest it, the upper one on a tie, never above 255; alpha alike.
TEST(RgbStores, EightBitChannelsTakeTheNearestCode) {
  for (std::int32_t v = 0; v <= 65535; ++v) {
    std::int32_t nearest = 0;
    for (std::int32_t k = 1; k <= 255; ++k) {
      if (std::abs(v - 256 * k) <= std::abs(v - 256 * nearest)) nearest = k;
    }
    const auto n = static_cast<std::uint8_t>(nearest);
    ASSERT_EQ(channels(Rgba8Store::store(Rgb16{v, v, v}, v)), (std::array{n, n, n, n})) << v;
  }
}

// Every 8-bit RGB colour, converted into the working format and decoded, stores as itself
// (each 8-bit layout stores the same way, RgbStores.PositionsAndScales places the bytes):
// the codec's error of a few 16-bit units stays far below half a code. Alpha (256 A in the
// working scale) comes back too.
TEST(RgbStores, EveryEightBitColourComesBackThroughTheWorkingFormat) {
  for (std::int32_t r = 0; r < 256; ++r) {
    for (std::int32_t g = 0; g < 256; ++g) {
      for (std::int32_t b = 0; b < 256; ++b) {
        const auto a = static_cast<std::uint8_t>(r ^ g ^ b);
        const HostPixel<std::uint8_t> in{{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), a}};
        const YccPixel ycc = hostToYcc<Rgba8Format>(in);
        const HostPixel<std::uint8_t> out = Rgba8Store::store(decodeYcc(ycc), unpackYcc(ycc).a);
        const Rgb8Pixel three = yccToRgb8(ycc);
        if (std::memcmp(&out, &in, sizeof in) != 0 || std::memcmp(&three, &in, sizeof three) != 0) {
          FAIL() << "(" << r << ", " << g << ", " << b << ", " << int(a) << ") comes back as ("
                 << int(out.c[0]) << ", " << int(out.c[1]) << ", " << int(out.c[2]) << ", "
                 << int(out.c[3]) << "), in 3-byte RGB (" << int(three.c[0]) << ", "
                 << int(three.c[1]) << ", " << int(three.c[2]) << ")";
        }
      }
    }
  }
}

// 8-bit VUYA carries luma and colour differences, but every store works from decoded RGB
// clamped to 0..65535: a colour comes back exactly when its decoding (10-bit fixed point
// from luma Y x 43983 / 255 and differences D x 44951 / 255 - 22472) lies inside the RGB
// cube, which holds about a quarter of the VUYA codes; colours outside it cannot.
TEST(VuyaStores, EveryEightBitColourInsideTheRgbCubeComesBack) {
  const auto decoded = [](std::int64_t x) { return (x >> 10) + ((x >> 9) & 2); };
  const auto inCube = [](std::int64_t v) { return v >= 0 && v <= 65535; };
  for (std::int32_t v = 0; v < 256; ++v) {
    for (std::int32_t u = 0; u < 256; ++u) {
      const std::int64_t cr = v * 44951 / 255 - 22472;
      const std::int64_t cb = u * 44951 / 255 - 22472;
      for (std::int32_t y = 0; y < 256; ++y) {
        const std::int64_t t = 1526 * (y * 43983 / 255);
        if (!inCube(decoded(t + 2092 * cr)) || !inCube(decoded(t - 1066 * cr - 516 * cb)) ||
            !inCube(decoded(t + 2644 * cb))) {
          continue;
        }
        const auto a = static_cast<std::uint8_t>(v ^ u ^ y);
        const HostPixel<std::uint8_t> in{{std::uint8_t(v), std::uint8_t(u), std::uint8_t(y), a}};
        const YccPixel ycc = hostToYcc<Vuya8Format>(in);
        const HostPixel<std::uint8_t> out = Vuya8Store::store(decodeYcc(ycc), unpackYcc(ycc).a);
        if (std::memcmp(&out, &in, sizeof in) != 0) {
          FAIL() << "V " << v << " U " << u << " Y " << y << " A " << int(a) << " comes back as "
                 << int(out.c[0]) << " " << int(out.c[1]) << " " << int(out.c[2]) << " "
                 << int(out.c[3]);
        }
      }
    }
  }
}

// 8-bit VUYA stores the nearest code of each of its input scales: luma y x 255 / 43983,
// a difference d as (d + 22472) x 255 / 44951, alpha a x 255 / 65535.
TEST(VuyaStores, BlackWhiteAndTheDifferenceEnds) {
  struct Case {
    const char* what;
    Rgb16 c;
    std::array<std::uint8_t, 4> bytes;  // V, U, Y, A
    std::array<float, 4> floats;
  };
  // Black has differences 0 (127.48 codes: 127); white 7 each (the encoding's rounding,
  // 127.52 codes: 128). Pure red has V = 22479, the top of the range, U = -7576 (84.52
  // codes) and Y = 13159 (76.29); cyan V = -22472, the bottom, U = 7583 (170.28) and
  // Y = 30823 (178.70).
  const Case cases[] = {
      {"black", {0, 0, 0}, {127, 127, 0, 255}, {0.0f, 0.0f, 0.0f, 1.0f}},
      {"white",
       {65535, 65535, 65535},
       {128, 128, 255, 255},
       {7.0f / 22479.0f, 7.0f / 22479.0f, 1.0f, 1.0f}},
      {"red",
       {65535, 0, 0},
       {255, 85, 76, 255},
       {1.0f, -7576.0f / 22472.0f, 13159.0f / 43983.0f, 1.0f}},
      {"cyan",
       {0, 65535, 65535},
       {0, 170, 179, 255},
       {-1.0f, 7583.0f / 22479.0f, 30823.0f / 43983.0f, 1.0f}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(channels(Vuya8Store::store(c.c, 65535)), c.bytes) << c.what;
    EXPECT_EQ(channels(VuyaFloatStore::store(c.c, 65535)), c.floats) << c.what;
  }
}

// 8-bit VUYA alpha A enters as (A x 257) >> 1 and widens to 257 A or a neighbour, which
// stores as A again; 65280, an RGB 8-bit 255, is 254.007 codes on this scale.
TEST(VuyaStores, AlphaRoundsToTheNearestCode) {
  struct Case {
    std::int32_t a16;
    std::uint8_t code;
  };
  const Case cases[] = {{0, 0},       {128, 0},     {129, 1},     {51399, 200},
                        {51400, 200}, {51401, 200}, {65280, 254}, {65535, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(Vuya8Store::store(Rgb16{0, 0, 0}, c.a16).c[kOrderVUYA.alpha], c.code) << c.a16;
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
