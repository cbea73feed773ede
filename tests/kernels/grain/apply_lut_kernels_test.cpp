// Copyright Quorvane. All rights reserved.
#include "kernels/grain/apply_lut_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "kernels/grain/apply_lut_pixels.h"
#include "lut_cubes.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

using qv::test::bufferParam;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;
using test::Cube;

using Words = std::array<std::int32_t, 4>;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Words wordsOf(const Rgba16Pixel& p) { return {p.c[0], p.c[1], p.c[2], p.c[3]}; }

struct Applied {
  HostImage<Rgba16Pixel> graded;
  HostImage<Rgba16Pixel> plain;
};

// One call per row of the source with the cube (size block `n`, the cube's entries as the
// buffer), both outputs of the source's size unless the graded image's width is given.
template <class Pixel>
Applied apply(xKernelBody body, const HostImage<Pixel>& source, std::int32_t n, const Cube& cube,
              std::int32_t gradedWidth = -1) {
  Applied out{HostImage<Rgba16Pixel>(gradedWidth < 0 ? source.width() : gradedWidth,
                                     source.height()),
              HostImage<Rgba16Pixel>(source.width(), source.height())};
  runBody(body,
          {inImage(source), outImage(out.graded), outImage(out.plain), bytesParam(n),
           bufferParam(cube.entries)},
          source.height(), source.width());
  return out;
}

template <class Channel>
Applied applyPixel(xKernelBody body, const std::array<Channel, 4>& memory, const Cube& cube) {
  HostImage<parallelsdk::kernels::HostPixel<Channel>> source(1, 1);
  for (int k = 0; k < 4; ++k) source.at(0, 0).c[k] = memory[k];
  return apply(body, source, cube.n, cube);
}

// --- The source formats' conversions, without a cube ---------------------------------------

template <class Channel>
struct FormatCase {
  const char* label;
  xKernelBody body;
  std::array<Channel, 4> memory;  // the source pixel's channels in memory order
  Words plain;                    // R, G, B, A
};

// The plain pixel is the conversion; the graded one without a cube goes through [0, 1]
// and back, which leaves these values (0, 65535 and multiples of 256 among them) as they are
// except where noted.
template <class Channel>
void expectConversions(const std::vector<FormatCase<Channel>>& cases) {
  const Cube none{};
  for (const FormatCase<Channel>& c : cases) {
    const Applied out = applyPixel(c.body, c.memory, none);
    EXPECT_EQ(wordsOf(out.plain.at(0, 0)), c.plain) << c.label;
  }
}

TEST(Apply3DLutConversion, EightBitChannelsWidenBy256AndVuyaDecodes) {
  expectConversions<std::uint8_t>({
      {"RGBA 8-bit", grainApply3DLutKernel_Rgba8, {255, 128, 0, 255}, {65280, 32768, 0, 65280}},
      {"BGRA 8-bit", grainApply3DLutKernel_Bgra8, {0, 128, 255, 255}, {65280, 32768, 0, 65280}},
      {"ARGB 8-bit", grainApply3DLutKernel_Argb8, {255, 255, 128, 0}, {65280, 32768, 0, 65280}},
      {"BGRA 8-bit white", grainApply3DLutKernel_Bgra8, {255, 255, 255, 255},
       {65280, 65280, 65280, 65280}},
      // Bytes V, U, Y, A: red and blue limited, the bit-10 term added to red and green.
      {"VUYA 8-bit white", grainApply3DLutKernel_Vuya8, {128, 128, 255, 255},
       {65535, 65404, 65535, 65535}},
      {"VUYA 8-bit mid grey", grainApply3DLutKernel_Vuya8, {128, 128, 128, 128},
       {33087, 32761, 33134, 32896}},
      {"VUYA 8-bit blue extreme", grainApply3DLutKernel_Vuya8, {0, 255, 0, 0},
       {0, 12066, 58043, 0}},
  });
}

TEST(Apply3DLutConversion, FloatChannelsAreLimitedAndNanIsZero) {
  expectConversions<float>({
      {"RGBA float", grainApply3DLutKernel_RgbaF32, {1.0f, -0.25f, 1e9f, kNan},
       {65535, 0, 65535, 0}},
      {"BGRA float", grainApply3DLutKernel_BgraF32, {kInf, 0.5f, 1.0f, -kInf},
       {65535, 32767, 65535, 0}},
      {"ARGB float", grainApply3DLutKernel_ArgbF32, {kNan, 1e9f, -0.25f, 1.0f},
       {65535, 0, 65535, 0}},
      // Floats V, U, Y, A: luma 1 decodes above white on every channel.
      {"VUYA float white", grainApply3DLutKernel_VuyaF32, {0.0f, 0.0f, 1.0f, 1.0f},
       {65535, 65535, 65535, 65535}},
      {"VUYA float mid grey", grainApply3DLutKernel_VuyaF32, {0.0f, 0.0f, 0.5f, 0.5f},
       {32773, 32773, 32773, 32767}},
      {"VUYA float NaN", grainApply3DLutKernel_VuyaF32, {kNan, kNan, kNan, kNan}, {0, 0, 0, 0}},
  });
}

TEST(Apply3DLutConversion, HalvesDecodeAsIeeeHalvesInBothOrders) {
  // 1.0, -0.25, +infinity, NaN; 0.5 and -infinity in the BGRA pixel.
  expectConversions<std::uint16_t>({
      {"RGBA half, first layout", grainApply3DLutKernel_RgbaF16a, {0x3C00, 0xB400, 0x7C00, 0x7E00},
       {65535, 0, 65535, 0}},
      {"RGBA half, second layout", grainApply3DLutKernel_RgbaF16b, {0x3C00, 0xB400, 0x7C00, 0x7E00},
       {65535, 0, 65535, 0}},
      {"BGRA half", grainApply3DLutKernel_BgraF16, {0x7C00, 0xFC00, 0x3C00, 0x3800},
       {65535, 0, 65535, 32767}},
      {"RGBA half, NaN with a sign and a subnormal", grainApply3DLutKernel_RgbaF16a,
       {0xFE00, 0x0001, 0x7BFF, 0x3C00}, {0, 0, 65535, 65535}},
  });
}

// Words A, R, G, B of 0..32768; words above 32768 are limited to white, not wrapped.
TEST(Apply3DLutConversion, SixteenBitWordsWidenFrom32768) {
  expectConversions<std::uint16_t>({
      {"ARGB 16-bit", grainApply3DLutKernel_Argb16, {32768, 32768, 16384, 0},
       {65535, 32767, 0, 65535}},
      {"ARGB 16-bit above range", grainApply3DLutKernel_Argb16, {0, 65535, 32769, 40000},
       {65535, 65535, 65535, 0}},
  });
}

// Without a cube a value v comes back as trunc((v k) 65535): v itself, except for 512
// values, from 257 on, that come back one lower; every 8-bit value (256 c) comes back.
TEST(Apply3DLutWithoutCube, ScalingToUnitAndBackLosesOneStepOnFewValues) {
  std::vector<std::int32_t> lower;
  for (std::int32_t v = 0; v <= 65535; ++v) {
    const Rgba16Pixel out = ungradedPixel({{v, v, v}, v});
    ASSERT_TRUE(out.c[0] == v || out.c[0] == v - 1) << v;
    if (out.c[0] != v) lower.push_back(v);
    ASSERT_EQ(out.c[1], out.c[0]);
    ASSERT_EQ(out.c[2], out.c[0]);
    ASSERT_EQ(out.c[3], v) << "alpha is kept";
  }
  EXPECT_EQ(lower.size(), 512u);
  EXPECT_EQ(lower.front(), 257);
  for (const std::int32_t v : lower) EXPECT_NE(v % 256, 0) << v;
}

// A size block of another length, a size of 0 and a buffer too small for the size all
// leave the graded image the plain one through [0, 1].
TEST(Apply3DLutWithoutCube, MissingOrShortCubesGradeNothing) {
  HostImage<pk::HostPixel<std::uint8_t>> source(3, 2);
  for (std::int32_t r = 0; r < 2; ++r) {
    for (std::int32_t c = 0; c < 3; ++c) {
      source.at(r, c) = {{static_cast<std::uint8_t>(40 * c + r), 200, 7, 255}};
    }
  }
  const Cube cube = test::swappingCube(5);
  const Cube shortCube{5, std::vector<LutRgb>(cube.entries.begin(), cube.entries.end() - 1)};
  const auto check = [&](const Applied& out, const char* label) {
    for (std::int32_t r = 0; r < 2; ++r) {
      for (std::int32_t c = 0; c < 3; ++c) {
        EXPECT_EQ(wordsOf(out.graded.at(r, c)), wordsOf(out.plain.at(r, c))) << label;
      }
    }
  };
  check(apply(grainApply3DLutKernel_Rgba8, source, 0, cube), "size 0");
  check(apply(grainApply3DLutKernel_Rgba8, source, -5, cube), "negative size");
  check(apply(grainApply3DLutKernel_Rgba8, source, 5, shortCube), "cube one entry short");
  Applied wrongBlock{HostImage<Rgba16Pixel>(3, 2), HostImage<Rgba16Pixel>(3, 2)};
  runBody(grainApply3DLutKernel_Rgba8,
          {inImage(source), outImage(wrongBlock.graded), outImage(wrongBlock.plain),
           bytesParam(std::int64_t{5}), bufferParam(cube.entries)},
          2, 3);
  check(wrongBlock, "8-byte size block");
}

// --- Through a cube ------------------------------------------------------------------------

// Every 8-bit grey and colour level and seeded float colours, as both 8-bit and float
// RGBA sources.
struct Sources {
  HostImage<pk::HostPixel<std::uint8_t>> bytes{256, 4};
  HostImage<pk::HostPixel<float>> floats{256, 4};

  Sources() {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (std::int32_t c = 0; c < 256; ++c) {
      const auto v = static_cast<std::uint8_t>(c);
      bytes.at(0, c) = {{v, v, v, 255}};
      bytes.at(1, c) = {
          {v, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c / 2), v}};
      for (std::int32_t r = 2; r < 4; ++r) {
        bytes.at(r, c) = {{static_cast<std::uint8_t>(byte(random)),
                           static_cast<std::uint8_t>(byte(random)),
                           static_cast<std::uint8_t>(byte(random)), 128}};
      }
      for (std::int32_t r = 0; r < 4; ++r) {
        floats.at(r, c) = {{unit(random), unit(random), unit(random), unit(random)}};
      }
    }
  }
};

// The graded channels of every pixel against `want` of its plain channels, to one step.
void expectGraded(const Applied& out, const std::function<Words(const Words&)>& want) {
  for (std::int32_t r = 0; r < out.plain.height(); ++r) {
    for (std::int32_t c = 0; c < out.plain.width(); ++c) {
      const Words plain = wordsOf(out.plain.at(r, c));
      const Words graded = wordsOf(out.graded.at(r, c));
      const Words expected = want(plain);
      for (int k = 0; k < 3; ++k) {
        ASSERT_LE(std::abs(graded[k] - expected[k]), 1)
            << "pixel " << r << ", " << c << " channel " << k << ": " << graded[k] << " for "
            << expected[k];
      }
      ASSERT_EQ(graded[3], plain[3]) << "alpha is kept";
    }
  }
}

TEST(Apply3DLutWithCube, AnIdentityCubeChangesNothingBeyondRounding) {
  const Sources sources;
  for (const std::int32_t n : {2, 17, 65}) {
    const Cube cube = test::identityCube(n);
    SCOPED_TRACE(n);
    const auto same = [](const Words& p) { return p; };
    expectGraded(apply(grainApply3DLutKernel_Rgba8, sources.bytes, n, cube), same);
    expectGraded(apply(grainApply3DLutKernel_RgbaF32, sources.floats, n, cube), same);
  }
}

TEST(Apply3DLutWithCube, ACubeThatSwapsRedAndBlueSwapsThem) {
  const Sources sources;
  const Cube cube = test::swappingCube(65);
  const auto swapped = [](const Words& p) { return Words{p[2], p[1], p[0], p[3]}; };
  expectGraded(apply(grainApply3DLutKernel_Rgba8, sources.bytes, 65, cube), swapped);
  expectGraded(apply(grainApply3DLutKernel_RgbaF32, sources.floats, 65, cube), swapped);
}

// A curved cube against the plain tetrahedral interpolation of the plain pixel.
TEST(Apply3DLutWithCube, GradesByTetrahedralInterpolation) {
  const Sources sources;
  for (const std::int32_t n : {5, 65}) {
    const Cube cube = test::curvedCube(n);
    SCOPED_TRACE(n);
    expectGraded(apply(grainApply3DLutKernel_RgbaF32, sources.floats, n, cube),
                 [&](const Words& p) {
                   const test::Rgb v = test::tetrahedralReference(
                       cube, {p[0] / 65535.0, p[1] / 65535.0, p[2] / 65535.0});
                   Words out{};
                   for (int k = 0; k < 3; ++k) {
                     out[k] = static_cast<std::int32_t>(std::trunc(v[k] * 65535.0));
                   }
                   return out;
                 });
  }
}

// The CPU row loop runs in passes over chunks of columns; the device runs gradedPixel per
// pixel. Both give the same bits, across chunk boundaries and for a span that starts
// inside the row.
template <class Format, class Channel>
void expectRowLoopMatchesPixels(xKernelBody body, std::mt19937& random,
                                std::uniform_real_distribution<float>& channel) {
  const std::int32_t width = 601;
  HostImage<pk::HostPixel<Channel>> source(width, 2);
  for (std::int32_t r = 0; r < 2; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      for (auto& v : source.at(r, c).c) v = static_cast<Channel>(channel(random));
    }
  }
  const Cube cube = test::curvedCube(17);
  const ColorLut3D lut{cube.entries.data(), cube.n};
  HostImage<Rgba16Pixel> graded(width, 2);
  HostImage<Rgba16Pixel> plain(width, 2);
  const std::vector<parallelsdk::xKernelParam> params = {
      inImage(source), outImage(graded), outImage(plain), bytesParam(cube.n),
      bufferParam(cube.entries)};
  body({params.data(), params.data() + params.size()}, {0, 0, width});
  body({params.data(), params.data() + params.size()}, {1, 37, width});
  for (std::int32_t r = 0; r < 2; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      if (r == 1 && c < 37) {
        ASSERT_TRUE(graded.untouched(r, c) && plain.untouched(r, c)) << c;
        continue;
      }
      const pk::Rgba16 v = pk::hostToRgba16<Format>(source.at(r, c));
      ASSERT_EQ(wordsOf(plain.at(r, c)), wordsOf(rgba16Pixel(v))) << r << ", " << c;
      ASSERT_EQ(wordsOf(graded.at(r, c)), wordsOf(gradedPixel(v, lut))) << r << ", " << c;
    }
  }
}

TEST(Apply3DLutWithCube, TheRowLoopComputesWhatThePixelFunctionComputes) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> bytes(0.0f, 255.0f);
  std::uniform_real_distribution<float> floats(-0.1f, 1.1f);
  std::uniform_real_distribution<float> words(0.0f, 65535.0f);
  expectRowLoopMatchesPixels<LutRgba8Format, std::uint8_t>(grainApply3DLutKernel_Rgba8, random,
                                                           bytes);
  expectRowLoopMatchesPixels<LutVuya8Format, std::uint8_t>(grainApply3DLutKernel_Vuya8, random,
                                                           bytes);
  expectRowLoopMatchesPixels<LutArgbFloatFormat, float>(grainApply3DLutKernel_ArgbF32, random,
                                                        floats);
  expectRowLoopMatchesPixels<LutVuyaFloatFormat, float>(grainApply3DLutKernel_VuyaF32, random,
                                                        floats);
  expectRowLoopMatchesPixels<LutBgraHalfFormat, std::uint16_t>(grainApply3DLutKernel_BgraF16,
                                                               random, words);
  expectRowLoopMatchesPixels<LutArgb15Format, std::uint16_t>(grainApply3DLutKernel_Argb16,
                                                             random, words);
}

// Whatever a cube holds, the sample is limited to [0, 1] before it becomes a 16-bit
// value: huge entries give the ends of the range, and infinite ones, whose differences are
// NaN, give 0 like NaN entries.
TEST(Apply3DLutWithCube, EntriesOutsideTheUnitRangeAreLimited) {
  const float big = std::numeric_limits<float>::max();
  struct Case {
    LutRgb entry;
    Words graded;
  };
  const Case cases[] = {
      {{kNan, kInf, -kInf}, {0, 0, 0, 65280}},
      {{1e30f, -1e30f, 0.5f}, {65535, 0, 32767, 65280}},
      {{big, -big, 1.0f}, {65535, 0, 65535, 65280}},
  };
  for (const Case& c : cases) {
    const Cube cube{2, std::vector<LutRgb>(8, c.entry)};
    const Applied out =
        applyPixel<std::uint8_t>(grainApply3DLutKernel_Rgba8, {10, 128, 250, 255}, cube);
    EXPECT_EQ(wordsOf(out.graded.at(0, 0)), c.graded) << c.entry.r;
  }
  // Opposite extremes at neighbouring corners, whose differences overflow to infinity: the
  // lowest corner -big, all others big (red and blue) or the other way round (green).
  Cube extremes{2, std::vector<LutRgb>(8, LutRgb{big, -big, big})};
  extremes.entries[0] = {-big, big, -big};
  const Applied out =
      applyPixel<std::uint8_t>(grainApply3DLutKernel_Rgba8, {200, 190, 210, 255}, extremes);
  EXPECT_EQ(wordsOf(out.graded.at(0, 0)), (Words{65535, 0, 65535, 65280}));
}

// Only the columns all three images hold are written.
TEST(Apply3DLutGeometry, ANarrowerOutputBoundsTheColumns) {
  HostImage<pk::HostPixel<std::uint8_t>> source(6, 2);
  source.fill({{1, 2, 3, 4}});
  const Cube cube = test::identityCube(3);
  const Applied out = apply(grainApply3DLutKernel_Rgba8, source, 3, cube, 4);
  for (std::int32_t r = 0; r < 2; ++r) {
    for (std::int32_t c = 0; c < 6; ++c) {
      EXPECT_EQ(out.plain.untouched(r, c), c >= 4) << r << ", " << c;
      if (c < 4) {
        EXPECT_EQ(wordsOf(out.plain.at(r, c)), (Words{256, 512, 768, 1024}));
      }
    }
  }
}

}  // namespace
}  // namespace hx::kernels
