// Copyright Quorvane. All rights reserved.
#include "kernels/grain/rgb16_output_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kernels/grain/rgb16_pixel.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

// Runs one kernel over a 1x1 image and returns the four channels it wrote, in memory order. Every
// kernel has the same xKernelBody type, so nothing ties Channel to the layout: the caller must
// name the element type the kernel writes, because the target image is laid out from it.
template <class Channel>
std::array<Channel, 4> stored(xKernelBody body, const Rgba16Pixel& pixel) {
  HostImage<Rgba16Pixel> source(1, 1);
  source.at(0, 0) = pixel;
  HostImage<pk::HostPixel<Channel>> target(1, 1);
  runBody(body, {inImage(source), outImage(target)}, 1, 1);
  const auto& c = target.at(0, 0).c;
  return {c[0], c[1], c[2], c[3]};
}

// Alpha is at full scale too, so the white rows also check how it is converted. With all channels
// equal they cannot show channel order; the colour and order rows do that.
constexpr Rgba16Pixel kWhite{{65535, 65535, 65535, 65535}};
constexpr Rgba16Pixel kBlack{{0, 0, 0, 0}};

// One table row. Channel has to be the element type that body writes.
template <class Channel>
struct OutputCase {
  const char* label;
  xKernelBody body;
  Rgba16Pixel pixel;
  std::array<Channel, 4> memory;  // the written pixel's channels in memory order
};

// Call it with Channel spelled out, since it cannot be deduced from a braced list. A failing row
// is reported by its label and the remaining rows still run.
template <class Channel>
void expectStores(const std::vector<OutputCase<Channel>>& cases) {
  for (const OutputCase<Channel>& c : cases) {
    EXPECT_EQ(stored<Channel>(c.body, c.pixel), c.memory) << c.label;
  }
}

// 8-bit layouts drop the low byte; 8-bit VUYA divides by truncation (white's differences
// are 7, which store as 127, and black's 0 as well).
TEST(Rgb16ToHost, EightBitLayouts) {
  // The high bytes are 255, 127, 1 and 1. Rounding to nearest would turn 32767 into 128 and 511
  // into 2, so this pixel tells truncation from rounding.
  const Rgba16Pixel colour{{65280, 32767, 511, 256}};
  // On the scale (d + 22472) x 255 / 44951, white's difference of 7 is 127.52 codes, which
  // rounding would store as 128.
  expectStores<std::uint8_t>({
      {"VUYA white", rgb16ToHostKernel_Vuya8, kWhite, {127, 127, 255, 255}},
      {"VUYA black", rgb16ToHostKernel_Vuya8, kBlack, {127, 127, 0, 0}},
      {"BGRA white", rgb16ToHostKernel_Bgra8, kWhite, {255, 255, 255, 255}},
      {"BGRA black", rgb16ToHostKernel_Bgra8, kBlack, {0, 0, 0, 0}},
      {"BGRA colour", rgb16ToHostKernel_Bgra8, colour, {1, 127, 255, 1}},
      {"RGBA white", rgb16ToHostKernel_Rgba8, kWhite, {255, 255, 255, 255}},
      {"RGBA black", rgb16ToHostKernel_Rgba8, kBlack, {0, 0, 0, 0}},
      {"RGBA colour", rgb16ToHostKernel_Rgba8, colour, {255, 127, 1, 1}},
      {"ARGB white", rgb16ToHostKernel_Argb8, kWhite, {255, 255, 255, 255}},
      {"ARGB black", rgb16ToHostKernel_Argb8, kBlack, {0, 0, 0, 0}},
      {"ARGB colour", rgb16ToHostKernel_Argb8, colour, {1, 255, 127, 1}},
  });
}

TEST(Rgb16ToHost, FloatLayouts) {
  // The arrays are compared exactly, so the kernel's single-precision result must equal this
  // quotient to the last bit. 22479 is the top of the difference range, reached by pure red's V.
  const float d = 7.0f / 22479.0f;  // white's colour differences
  expectStores<float>({
      {"VUYA white", rgb16ToHostKernel_VuyaF32, kWhite, {d, d, 1.0f, 1.0f}},
      {"VUYA black", rgb16ToHostKernel_VuyaF32, kBlack, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"BGRA white", rgb16ToHostKernel_BgraF32, kWhite, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"BGRA black", rgb16ToHostKernel_BgraF32, kBlack, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"RGBA white", rgb16ToHostKernel_RgbaF32, kWhite, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"RGBA black", rgb16ToHostKernel_RgbaF32, kBlack, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"ARGB white", rgb16ToHostKernel_ArgbF32, kWhite, {1.0f, 1.0f, 1.0f, 1.0f}},
      {"ARGB black", rgb16ToHostKernel_ArgbF32, kBlack, {0.0f, 0.0f, 0.0f, 0.0f}},
      {"ARGB order", rgb16ToHostKernel_ArgbF32, {{65535, 0, 0, 0}}, {0.0f, 1.0f, 0.0f, 0.0f}},
  });
}

// Halves of 1.0 (0x3C00) and 0; the 16-bit layout's white is 32768.
TEST(Rgb16ToHost, HalfAndSixteenBitLayouts) {
  // Halves are compared as bit patterns, which lets them share a table with the 16-bit layout. In
  // the order rows only red is lit: it lands at index 2 in BGRA and index 1 in ARGB.
  expectStores<std::uint16_t>({
      {"BGRA half white", rgb16ToHostKernel_BgraF16, kWhite, {0x3C00, 0x3C00, 0x3C00, 0x3C00}},
      {"BGRA half black", rgb16ToHostKernel_BgraF16, kBlack, {0, 0, 0, 0}},
      {"BGRA half order", rgb16ToHostKernel_BgraF16, {{65535, 0, 0, 0}}, {0, 0, 0x3C00, 0}},
      {"RGBA half white", rgb16ToHostKernel_RgbaF16a, kWhite, {0x3C00, 0x3C00, 0x3C00, 0x3C00}},
      {"RGBA half black", rgb16ToHostKernel_RgbaF16a, kBlack, {0, 0, 0, 0}},
      {"RGBA half white, second layout", rgb16ToHostKernel_RgbaF16b, kWhite,
       {0x3C00, 0x3C00, 0x3C00, 0x3C00}},
      {"RGBA half black, second layout", rgb16ToHostKernel_RgbaF16b, kBlack, {0, 0, 0, 0}},
      {"ARGB 16-bit white", rgb16ToHostKernel_Argb16, kWhite, {32768, 32768, 32768, 32768}},
      {"ARGB 16-bit black", rgb16ToHostKernel_Argb16, kBlack, {0, 0, 0, 0}},
      {"ARGB 16-bit order", rgb16ToHostKernel_Argb16, {{65535, 0, 0, 0}}, {0, 32768, 0, 0}},
  });
}

// Only the columns both images hold are written.
TEST(Rgb16ToHost, ANarrowerTargetBoundsTheColumns) {
  HostImage<Rgba16Pixel> source(5, 2);
  source.fill(kWhite);
  HostImage<pk::HostPixel<std::uint8_t>> target(3, 2);
  // The run asks for five columns, but the target has three.
  runBody(rgb16ToHostKernel_Rgba8, {inImage(source), outImage(target)}, 2, 5);
  HostImage<Rgba16Pixel> narrowSource(2, 2);
  narrowSource.fill(kBlack);
  // The target is deliberately not cleared: this run asks for three columns from a source of two,
  // so column 2 must keep the 255 of the first run while columns 0 and 1 turn to 0.
  runBody(rgb16ToHostKernel_Rgba8, {inImage(narrowSource), outImage(target)}, 2, 3);
  for (std::int32_t r = 0; r < 2; ++r) {
    for (std::int32_t c = 0; c < 3; ++c) EXPECT_EQ(target.at(r, c).c[0], c < 2 ? 0 : 255);
  }
}

}  // namespace
}  // namespace hx::kernels
