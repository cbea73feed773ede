// Copyright Quorvane. All rights reserved.
#include "kernels/conversion_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "kernels/host_format_pixels.h"
#include "support/assertion_capture.h"
#include "support/half_reference.h"
#include "support/kernel_harness.h"
#include "ycc_printing.h"

namespace parallelsdk::kernels {

namespace {

using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using U8 = HostPixel<std::uint8_t>;
using U16 = HostPixel<std::uint16_t>;
using F32 = HostPixel<float>;

constexpr std::uint16_t kHalfInfinity = 0x7C00;
constexpr std::uint16_t kHalfMinusInfinity = 0xFC00;

std::uint16_t half(float v) { return qv::test::floatToHalfReference(v); }
U16 halves(float c0, float c1, float c2, float c3) {
  return U16{{half(c0), half(c1), half(c2), half(c3)}};
}

// One pixel through a conversion body, in every column of a row wide enough for the
// vectorised loop and its remainder: every column must give the same result.
template <class Pixel>
YccPixel convert(xKernelBody body, const Pixel& pixel) {
  constexpr int kColumns = 75;
  HostImage<Pixel> source(kColumns, 1);
  HostImage<YccPixel> target(kColumns, 1);
  for (int c = 0; c < kColumns; ++c) source.at(0, c) = pixel;
  runBody(body, {inImage(source), outImage(target)}, 1, kColumns);
  for (int c = 1; c < kColumns; ++c) EXPECT_EQ(target.at(0, c), target.at(0, 0)) << "column " << c;
  return target.at(0, 0);
}

YccPixel ycc(std::uint16_t luma, std::uint16_t alphaSign, std::int16_t cr, std::int16_t cb) {
  return YccPixel{luma, alphaSign, cr, cb};
}

TEST(YccFromHost, WorkedValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    YccPixel got;
    YccPixel want;
  };
  // Source pixels are given in memory order.
  const Case cases[] = {
      {"8-bit black", convert(yccFromRgba8Kernel, U8{{0, 0, 0, 255}}), ycc(0, 32640, 0, 0)},
      {"8-bit white", convert(yccFromRgba8Kernel, U8{{255, 255, 255, 255}}),
       ycc(43812, 32640, 7, 7)},
      {"8-bit grey 128", convert(yccFromBgra8Kernel, U8{{128, 128, 128, 255}}),
       ycc(21992, 32640, 4, 4)},
      {"8-bit alpha only", convert(yccFromArgb8Kernel, U8{{255, 0, 0, 0}}), ycc(0, 32640, 0, 0)},
      {"8-bit red", convert(yccFromArgb8Kernel, U8{{0, 255, 0, 0}}), ycc(13108, 0, 22392, -7547)},
      {"VUYA 8-bit white, alpha 255", convert(yccFromVuya8Kernel, U8{{128, 128, 255, 255}}),
       ycc(43983, 32767, 91, 91)},
      {"VUYA 8-bit chroma ends", convert(yccFromVuya8Kernel, U8{{0, 255, 0, 0}}),
       ycc(0, 0, -22472, 22479)},
      {"VUYA float ranges", convert(yccFromVuyaFloatKernel, F32{{-1.0f, 1.0f, 1.0f, 1.0f}}),
       ycc(43983, 32767, -22472, 22479)},
      {"VUYA float negative luma", convert(yccFromVuyaFloatKernel, F32{{0, 0, -0.25f, 1.0f}}),
       ycc(10995, 0xFFFF, 0, 0)},
      {"float white", convert(yccFromRgbaFloatKernel, F32{{1, 1, 1, 1}}), ycc(43983, 32767, 7, 7)},
      {"float red", convert(yccFromRgbaFloatKernel, F32{{1, 0, 0, 1}}),
       ycc(13159, 32767, 22479, -7576)},
      {"float blue", convert(yccFromBgraFloatKernel, F32{{1, 0, 0, 1}}),
       ycc(5015, 32767, -3632, 22479)},
      {"float -0.5 in RGBA becomes 0", convert(yccFromRgbaFloatKernel, F32{{-0.5f, 0, 0, 1}}),
       ycc(0, 32767, 0, 0)},
      {"float -0.5 in BGRA becomes 0", convert(yccFromBgraFloatKernel, F32{{0, 0, -0.5f, 1}}),
       ycc(0, 32767, 0, 0)},
      {"float -0.5 in ARGB becomes 0", convert(yccFromArgbFloatKernel, F32{{1, -0.5f, 0, 0}}),
       ycc(0, 32767, 0, 0)},
      {"float 1e10 becomes 65535", convert(yccFromRgbaFloatKernel, F32{{1e10f, 0, 0, 1}}),
       ycc(13159, 32767, 22479, -7576)},
      {"float NaN becomes 0", convert(yccFromArgbFloatKernel, F32{{nan, nan, 0, 0}}),
       ycc(0, 0, 0, 0)},
      {"half white", convert(yccFromHalfKernel, halves(1, 1, 1, 1)), ycc(43983, 32767, 7, 7)},
      {"BGRA half infinity becomes 65535",
       convert(yccFromHalfKernel, U16{{0, 0, kHalfInfinity, half(1)}}),
       ycc(13159, 32767, 22479, -7576)},
      {"BGRA half -infinity becomes 0",
       convert(yccFromHalfKernel, U16{{0, 0, kHalfMinusInfinity, half(1)}}),
       ycc(0, 32767, 0, 0)},
      {"BGRA half -0.5 becomes 0", convert(yccFromHalfKernel, halves(0, 0, -0.5f, 1)),
       ycc(0, 32767, 0, 0)},
      // Red -32767 makes the luma negative: magnitude 6580 and the sign beside alpha.
      {"RGBA half -0.5 is not clamped", convert(yccFromHalfBKernel, halves(-0.5f, 0, 0, 1)),
       ycc(6580, 0xFFFF, -11240, 3787)},
      {"RGBA half negative alpha keeps 15 bits", convert(yccFromHalfBKernel, halves(0, 0, 0, -0.5f)),
       ycc(0, 0x4000, 0, 0)},
      {"ARGB 16-bit 32768 is 65535", convert(yccFromArgb15Kernel, U16{{32768, 32768, 32768, 32768}}),
       ycc(43983, 32767, 7, 7)},
      {"ARGB 16-bit 16384 is 32767", convert(yccFromArgb15Kernel, U16{{16384, 16384, 16384, 16384}}),
       ycc(21991, 16383, 3, 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// What each conversion writes to 3-byte RGB: the 16-bit value v of a channel becomes the
// nearest 8-bit code on the 8-bit input's scale, round(v / 256), at most 255.
TEST(ToRgb8, WorkedValues) {
  HostImage<F32> floats(5, 1);
  // Channels 2, 1, 0 to bytes 0, 1, 2: 0.5 is 16-bit 32767, 127.996 codes.
  floats.at(0, 0) = F32{{1.0f, 0.5f, 0.0f, 7.0f}};
  floats.at(0, 1) = F32{{-1.0f, 1e10f, std::numeric_limits<float>::quiet_NaN(), 0}};
  // 16-bit 128 is half a code and rounds up; 127 rounds down; 2.0 clamps to 65535.
  floats.at(0, 2) = F32{{128.5f / 65535.0f, 127.5f / 65535.0f, 2.0f, 0}};
  // 16-bit 383 is 1.496 codes, 384 is 1.5 and rounds up.
  floats.at(0, 3) = F32{{384.5f / 65535.0f, 383.5f / 65535.0f, 0, 0}};
  floats.at(0, 4) = F32{{0, 0, 0, 0}};
  HostImage<Rgb8Pixel> fromFloats(5, 1);
  runBody(floatToRgb8Kernel, {inImage(floats), outImage(fromFloats)}, 1, 5);
  const std::array<std::array<int, 3>, 5> wantFloats{
      {{0, 128, 255}, {0, 255, 0}, {255, 0, 1}, {0, 1, 2}, {0, 0, 0}}};
  for (int c = 0; c < 5; ++c) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(fromFloats.at(0, c).c[k], wantFloats[c][k]) << c << "," << k;
  }

  // 8-bit colours encoded by hand (R = 256 R8 and so on through the 13-bit matrix) come
  // back as they were, though several decode a little below 256 R8: (1, 2, 3) decodes to
  // 16-bit (257, 510, 767), (200, 100, 50) to (51198, 25624, 12834).
  HostImage<YccPixel> yccs(5, 1);
  yccs.at(0, 0) = ycc(43983, 0, 0, 0);
  yccs.at(0, 1) = ycc(1000, 0x8000, 0, 0);
  yccs.at(0, 2) = ycc(13108, 0, 22392, -7547);  // 8-bit red
  yccs.at(0, 3) = ycc(311, 0, -102, 117);       // 8-bit (1, 2, 3)
  yccs.at(0, 4) = ycc(21342, 0, 9493, -7347);   // 8-bit (200, 100, 50)
  HostImage<Rgb8Pixel> fromYcc(5, 1);
  runBody(yccToRgb8Kernel, {inImage(yccs), outImage(fromYcc)}, 1, 5);
  const std::array<std::array<int, 3>, 5> wantYcc{
      {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {1, 2, 3}, {200, 100, 50}}};
  for (int c = 0; c < 5; ++c) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(fromYcc.at(0, c).c[k], wantYcc[c][k]) << c << "," << k;
  }
}

TEST(YccFromHost, HalfBAndHalfCAgree) {
  std::mt19937 random(20240611);
  HostImage<U16> source(17, 5);
  for (int r = 0; r < source.height(); ++r) {
    for (int c = 0; c < source.width(); ++c) {
      for (auto& channel : source.at(r, c).c) channel = static_cast<std::uint16_t>(random());
    }
  }
  HostImage<YccPixel> b(17, 5);
  HostImage<YccPixel> c(17, 5);
  runBody(yccFromHalfBKernel, {inImage(source), outImage(b)}, 5, 17);
  runBody(yccFromHalfCKernel, {inImage(source), outImage(c)}, 5, 17);
  for (int r = 0; r < 5; ++r) {
    for (int col = 0; col < 17; ++col) ASSERT_EQ(b.at(r, col), c.at(r, col)) << r << "," << col;
  }
}

// Only the span's columns of rows that exist in both images are written.
TEST(YccFromHost, WritesTheSpanOfRowsThatExist) {
  HostImage<U8> source(6, 2);
  source.fill(U8{{255, 255, 255, 255}});
  HostImage<YccPixel> target(6, 3);
  const std::vector<xKernelParam> params{inImage(source), outImage(target)};
  const xParamRange range{params.data(), params.data() + params.size()};
  yccFromRgba8Kernel(range, xRowSpan{0, 2, 4});
  yccFromRgba8Kernel(range, xRowSpan{2, 0, 6});  // no source row 2
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(target.untouched(0, c), c < 2 || c >= 4) << c;
    EXPECT_TRUE(target.untouched(1, c)) << c;
    EXPECT_TRUE(target.untouched(2, c)) << c;
  }
  EXPECT_EQ(target.at(0, 2), ycc(43812, 32640, 7, 7));
}

// -- Every host format of one image, into YCC and back to 8-bit RGB ------------------------

struct Colour {
  const char* name;
  float r, g, b;
};
constexpr Colour kColours[] = {
    {"black", 0, 0, 0}, {"white", 1, 1, 1}, {"red", 1, 0, 0}, {"green", 0, 1, 0}, {"blue", 0, 0, 1},
};

// The host pixel of a colour (alpha 1) in one format, with the channel order of the format
// spelled out again here rather than taken from the traits.
struct HostFormatCase {
  const char* name;
  xKernelBody body;
  int kind;  // 0 8-bit, 1 16-bit ARGB, 2 half, 3 float, 4 VUYA 8-bit, 5 VUYA float
  std::array<int, 4> positions;  // memory positions of R, G, B, A (Y, V, U, A for VUYA)
};

constexpr std::array<int, 4> kRgba{0, 1, 2, 3};
constexpr std::array<int, 4> kBgra{2, 1, 0, 3};
constexpr std::array<int, 4> kArgb{1, 2, 3, 0};
constexpr std::array<int, 4> kVuya{2, 0, 1, 3};

const HostFormatCase kHostFormats[] = {
    {"VUYA 8-bit", yccFromVuya8Kernel, 4, kVuya},
    {"VUYA float", yccFromVuyaFloatKernel, 5, kVuya},
    {"BGRA 8-bit", yccFromBgra8Kernel, 0, kBgra},
    {"BGRA half", yccFromHalfKernel, 2, kBgra},
    {"BGRA float", yccFromBgraFloatKernel, 3, kBgra},
    {"RGBA 8-bit", yccFromRgba8Kernel, 0, kRgba},
    {"RGBA half (B)", yccFromHalfBKernel, 2, kRgba},
    {"RGBA half (C)", yccFromHalfCKernel, 2, kRgba},
    {"RGBA float", yccFromRgbaFloatKernel, 3, kRgba},
    {"ARGB 8-bit", yccFromArgb8Kernel, 0, kArgb},
    {"ARGB 16-bit", yccFromArgb15Kernel, 1, kArgb},
    {"ARGB float", yccFromArgbFloatKernel, 3, kArgb},
};

// Luma and colour differences of a colour in 0..1 with the usual 0.299, 0.587, 0.114
// weights, luma in 0..1 and differences in -1..1, for the VUYA sources.
std::array<float, 3> vuyaOf(const Colour& c) {
  const float y = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return {y, (c.r - y) / 0.701f, (c.b - y) / 0.886f};
}

template <class Channel>
void place(HostPixel<Channel>& p, const std::array<int, 4>& positions,
           const std::array<Channel, 4>& values) {
  for (int k = 0; k < 4; ++k) p.c[positions[k]] = values[k];
}

// Converts the colour row through `format` and back to 3-byte RGB.
HostImage<Rgb8Pixel> roundTrip(const HostFormatCase& format) {
  constexpr int n = static_cast<int>(std::size(kColours));
  HostImage<U8> bytes(n, 1);
  HostImage<U16> words(n, 1);
  HostImage<F32> floats(n, 1);
  for (int i = 0; i < n; ++i) {
    const Colour& c = kColours[i];
    const std::array<float, 3> vuya = vuyaOf(c);
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255.0f)); };
    switch (format.kind) {
      case 0: place(bytes.at(0, i), format.positions, {byte(c.r), byte(c.g), byte(c.b), 255}); break;
      case 1: {
        const auto word = [](float v) { return static_cast<std::uint16_t>(v * 32768.0f); };
        place(words.at(0, i), format.positions, {word(c.r), word(c.g), word(c.b), 32768});
        break;
      }
      case 2: place(words.at(0, i), format.positions, {half(c.r), half(c.g), half(c.b), half(1)}); break;
      case 3: place(floats.at(0, i), format.positions, {c.r, c.g, c.b, 1.0f}); break;
      case 4:
        place(bytes.at(0, i), format.positions,
              {byte(vuya[0]), byte(vuya[1] * 0.5f + 0.5f), byte(vuya[2] * 0.5f + 0.5f), 255});
        break;
      default: place(floats.at(0, i), format.positions, {vuya[0], vuya[1], vuya[2], 1.0f}); break;
    }
  }
  HostImage<YccPixel> working(n, 1);
  const xKernelParam source = format.kind == 0 || format.kind == 4 ? inImage(bytes)
                              : format.kind <= 2                   ? inImage(words)
                                                                   : inImage(floats);
  runBody(format.body, {source, outImage(working)}, 1, n);
  HostImage<Rgb8Pixel> rgb(n, 1);
  runBody(yccToRgb8Kernel, {inImage(working), outImage(rgb)}, 1, n);
  return rgb;
}

TEST(YccFromHost, EveryHostFormatRoundTripsWhiteBlackAndPrimaries) {
  for (const HostFormatCase& format : kHostFormats) {
    const HostImage<Rgb8Pixel> rgb = roundTrip(format);
    for (int i = 0; i < static_cast<int>(std::size(kColours)); ++i) {
      const Colour& c = kColours[i];
      const float want[3] = {c.r, c.g, c.b};
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(rgb.at(0, i).c[k], want[k] * 255.0f, 1.0f)
            << format.name << ", " << c.name << ", channel " << k;
      }
    }
  }
}

// A call whose parameters do not match reports it and writes nothing.
TEST(YccFromHost, MismatchedParametersWriteNothing) {
  qv::test::AssertionCapture capture;
  HostImage<U8> source(2, 1);
  HostImage<YccPixel> target(2, 1);
  runBody(yccFromRgba8Kernel, {outImage(target), inImage(source)}, 1, 2);
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"Invalid Parameter Type", "Invalid Parameter Type"}));
  EXPECT_TRUE(target.untouched(0, 0));
  EXPECT_TRUE(target.untouched(0, 1));
}

}  // namespace
}  // namespace parallelsdk::kernels
