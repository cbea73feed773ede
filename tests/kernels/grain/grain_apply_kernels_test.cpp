// Copyright Quorvane. All rights reserved.
// The grain apply against a plain reference of its steps (grain sample, luma and colour
// differences, gain by luma, back to RGB, blend), the before/after views on a full-HD-wide
// row, and the encoding of each host format's member.
#include "kernels/grain/grain_apply_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernels/grain/rgb16_pixel.h"
#include "kernels/host_format_pixels.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;

using Plane = HostImage<std::int32_t>;
using Rgb = std::array<std::int32_t, 3>;

// Gain and blend count in 128ths, so a response of 128 throughout applies the grain at its own
// strength and a blend of 128 shows the processed colour with nothing of the plain frame mixed in.
// The tests start from these settings and change the fields they are about.
GrainApplySettings unitySettings() {
  GrainApplySettings s{};
  s.response.fill(128);
  s.blend = 128;
  return s;
}

// One set of kernel inputs: two full-size images and three grain planes of half their width and
// height. Plane 0 is added to luma, planes 1 and 2 to the red and blue differences.
struct Frame {
  HostImage<Rgba16Pixel> plain;
  HostImage<Rgba16Pixel> graded;
  Plane grain[3];
};

// Builds inputs that depend on position alone, so two calls of one size give equal frames. Both
// dimensions must be at least 2: a smaller one halves to an empty plane, and reference() would
// then take a remainder by zero.
Frame frame(std::int32_t width, std::int32_t height) {
  const std::int32_t pw = width / 2;
  const std::int32_t ph = height / 2;
  Frame f{HostImage<Rgba16Pixel>(width, height), HostImage<Rgba16Pixel>(width, height),
          {Plane(pw, ph), Plane(pw, ph), Plane(pw, ph)}};
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      // The multipliers and the channel term k make neighbouring pixels and channels differ, so a
      // kernel that reads the wrong column, row or channel shows up as a wrong colour.
      const auto v = [&](int k) { return static_cast<std::uint16_t>((r * 7919 + c * 104729 + k * 3001) % 65536); };
      // Alpha falls by one per column here while the graded alpha is 0, so the output's alpha
      // tells which image, and which column of it, it came from.
      f.plain.at(r, c) = Rgba16Pixel{{v(0), v(1), v(2), static_cast<std::uint16_t>(65535 - c)}};
      f.graded.at(r, c) = Rgba16Pixel{{v(3), v(4), v(5), 0}};
    }
  }
  for (int k = 0; k < 3; ++k) {
    for (std::int32_t r = 0; r < ph; ++r) {
      // The remainder runs from 0 to 40, which gives grain from -3000 to 3000 in steps of 150.
      // Both signs are needed to exercise the rounding of negative sums and the clamping at either
      // end.
      for (std::int32_t c = 0; c < pw; ++c) f.grain[k].at(r, c) = ((r * 31 + c * 17 + k * 5) % 41 - 20) * 150;
    }
  }
  return f;
}

// Runs the kernel on a single row over the full width. The kernel receives its arguments by
// position, so the order of this list has to match its signature: plain, graded, output, three
// grain planes, settings.
template <class Pixel>
void applyRow(xKernelBody body, const Frame& f, HostImage<Pixel>& out, const GrainApplySettings& s,
              std::int32_t row) {
  const std::vector<parallelsdk::xKernelParam> params = {
      inImage(f.plain),       inImage(f.graded),      outImage(out),       inImage(f.grain[0]),
      inImage(f.grain[1]),    inImage(f.grain[2]),    bytesParam(s)};
  body(parallelsdk::xParamRange{params.data(), params.data() + params.size()},
       parallelsdk::xRowSpan{row, 0, f.graded.width()});
}

// Calls the kernel afresh for each row, so no row can rely on state left by the one before.
template <class Pixel>
void apply(xKernelBody body, const Frame& f, HostImage<Pixel>& out, const GrainApplySettings& s) {
  for (std::int32_t r = 0; r < f.graded.height(); ++r) applyRow(body, f, out, s, r);
}

// The processed colour of (x, y), from the steps written out again.
Rgb reference(const Frame& f, const GrainApplySettings& s, std::int32_t x, std::int32_t y) {
  // Each grain sample covers 2 x 2 pixels and the plane repeats past its end. In a 13-wide frame
  // the plane has 6 columns, so x = 11 gives px = 5 and x = 12 wraps to px = 0.
  const std::int32_t wp = f.grain[0].width();
  const std::int32_t hp = f.grain[0].height();
  const std::int32_t py = (y % (2 * hp)) / 2;
  const std::int32_t px = (x % (2 * wp)) / 2;
  // The neighbour stops at the plane's edge instead of wrapping: with 6 columns, px = 5 averages
  // column 5 with itself. In a frame of two rows the planes have one row, so py1 equals py.
  const std::int32_t px1 = std::min(px + 1, wp - 1);
  const std::int32_t py1 = std::min(py + 1, hp - 1);
  std::int32_t g[3];
  for (int k = 0; k < 3; ++k) {
    const Plane& p = f.grain[k];
    // The three divisions each round toward zero, so their order is part of the result. Summing
    // all four samples and dividing once, or shifting negative sums, would differ in the last
    // place.
    g[k] = ((p.at(py, px1) + p.at(py, px)) / 2 + (p.at(py1, px1) + p.at(py1, px)) / 2) / 2;
  }
  const Rgba16Pixel& q = f.graded.at(y, x);
  const std::int32_t r = q.c[0], gr = q.c[1], b = q.c[2];
  // The weights are scaled by 8192. White gives 65535 * 5498 >> 13 = 43983, the upper luma limit
  // used below. The difference weights add up to 1, so white gives 65535 >> 13 = 7 in both
  // differences rather than 0.
  const std::int32_t luma = (1645 * r + 3226 * gr + 627 * b) >> 13;
  const std::int32_t cr = (2810 * r - 2355 * gr - 454 * b) >> 13;
  const std::int32_t cb = (2810 * b - 1862 * gr - 947 * r) >> 13;
  const std::int32_t i = luma >> 12;
  // The response has a point every 4096 luma steps, with a straight line between points. In the
  // ramp below, luma 6144 lies halfway from response[1] = 175 to response[2] = 150 and gets 162.
  // From 40960 on the last point holds, which also keeps i + 1 inside the table.
  const std::int32_t gain = luma < 40960 ? (s.response[i + 1] * (luma % 4096) +
                                            s.response[i] * (4096 - luma % 4096)) >> 12
                                         : s.response[10];
  // A gain of 128 would return the same values, as g * 128 >> 7 is g. For other gains the shift
  // rounds negative products down, unlike the divisions of the sampling step.
  if (gain != 128) {
    g[0] = (g[0] * gain) >> 7;
    if (s.chromaOff == 0) {
      g[1] = (g[1] * gain) >> 7;
      g[2] = (g[2] * gain) >> 7;
    }
  }
  // The limits are the extremes that 16-bit RGB can reach: luma from 0 to 43983, and differences
  // from -2809 * 65535 >> 13 = -22472 to 2810 * 65535 >> 13 = 22479.
  const std::int32_t y2 = std::clamp(luma + g[0], 0, 43983);
  const std::int32_t c1 = s.chromaOff != 0 ? 0 : std::clamp(cr + g[1], -22472, 22479);
  const std::int32_t c2 = s.chromaOff != 0 ? 0 : std::clamp(cb + g[2], -22472, 22479);
  const std::int32_t t = 1526 * y2;
  // The second term picks out bit 10 of v, the lowest bit of v >> 10, and so adds 2 when that
  // quotient is odd: 65559 becomes 65561 before the clamp, while 65534 stays as it is.
  const auto back = [](std::int32_t v) { return std::clamp((v >> 10) + ((v >> 9) & 2), 0, 65535); };
  Rgb out = {back(t + 2092 * c1), back(t - 1066 * c1 - 516 * c2), back(t + 2644 * c2)};
  // Mixes in the plain colour by 128ths; at 64 the result is the mean of both, rounded down. The
  // blend is not limited here, so callers must pass one from 0 to 128.
  if (s.blend != 128) {
    const Rgba16Pixel& p = f.plain.at(y, x);
    for (int k = 0; k < 3; ++k) out[k] = (out[k] * s.blend + p.c[k] * (128 - s.blend)) >> 7;
  }
  return out;
}

using FloatImage = HostImage<pk::HostPixel<float>>;

// The RGBA float member's pixel back in 16-bit steps.
Rgb rgbOf(const FloatImage& out, std::int32_t y, std::int32_t x) {
  // Multiplying by 65535 and rounding recovers the exact 16-bit step, since a float holds more
  // digits than 16 bits need. Row comes before column here, whereas reference() takes x before y.
  const auto& c = out.at(y, x).c;
  return {static_cast<std::int32_t>(std::lround(c[0] * 65535.0)),
          static_cast<std::int32_t>(std::lround(c[1] * 65535.0)),
          static_cast<std::int32_t>(std::lround(c[2] * 65535.0))};
}

TEST(GrainApply, AddsTheGrainByTheResponseAndBlendsWithThePlainFrame) {
  struct Case {
    const char* label;
    GrainApplySettings settings;
  };
  GrainApplySettings ramp = unitySettings();
  for (int k = 0; k < 11; ++k) ramp.response[k] = 200 - 25 * k;  // negative from k = 9
  GrainApplySettings grey = ramp;
  grey.chromaOff = 1;
  GrainApplySettings half = ramp;
  half.blend = 64;
  // With no gain the grain vanishes, but the graded colour still goes through luma and differences
  // and back, so its rounding is still compared.
  GrainApplySettings none = ramp;
  none.response.fill(0);
  const Case cases[] = {
      {"unity response", unitySettings()},
      {"response ramp, inverted in the highlights", ramp},
      {"chroma off", grey},
      {"half blend", half},
      {"response 0", none},
  };
  // Odd sizes: the last column and row take their grain from plane column and row 0.
  const Frame f = frame(13, 7);
  for (const Case& c : cases) {
    FloatImage out(13, 7);
    apply(grainApplyKernel_RgbaF32, f, out, c.settings);
    for (std::int32_t y = 0; y < 7; ++y) {
      for (std::int32_t x = 0; x < 13; ++x) {
        ASSERT_EQ(rgbOf(out, y, x), reference(f, c.settings, x, y)) << c.label << " " << x << "," << y;
        ASSERT_FLOAT_EQ(out.at(y, x).c[3], f.plain.at(y, x).c[3] / 65535.0f) << c.label;
      }
    }
    // Without differences all three channels are computed from luma alone and must come out grey,
    // which this checks without relying on reference().
    if (c.settings.chromaOff != 0) {
      const Rgb p = rgbOf(out, 3, 4);
      EXPECT_TRUE(std::abs(p[0] - p[1]) <= 2 && std::abs(p[1] - p[2]) <= 2) << "grey output";
    }
  }
}

// At blend 0 the mix is plain * 128 >> 7, which gives back the plain value exactly, so the
// comparison needs no tolerance.
TEST(GrainApply, ZeroBlendWritesThePlainFrameWithoutGrain) {
  const Frame f = frame(8, 4);
  GrainApplySettings s = unitySettings();
  s.blend = 0;
  FloatImage out(8, 4);
  apply(grainApplyKernel_RgbaF32, f, out, s);
  for (std::int32_t x = 0; x < 8; ++x) {
    const Rgba16Pixel& p = f.plain.at(2, x);
    EXPECT_EQ(rgbOf(out, 2, x), (Rgb{p.c[0], p.c[1], p.c[2]})) << x;
  }
  // A blend past its range acts as its limit.
  s.blend = 500;
  FloatImage over(8, 4);
  apply(grainApplyKernel_RgbaF32, f, over, s);
  // The expected colour uses the unity settings, with blend 128, because reference() does not
  // limit a blend of 500 itself.
  EXPECT_EQ(rgbOf(over, 1, 3), reference(f, unitySettings(), 3, 1));
}

// --- Before/after views on a full-HD-wide row ------------------------------------------------

constexpr std::int32_t kHdWidth = 1920;

struct Views {
  Frame f = frame(kHdWidth, 2);
  FloatImage out{kHdWidth, 2};
};

Rgb plainOf(const Frame& f, std::int32_t y, std::int32_t x) {
  const Rgba16Pixel& p = f.plain.at(y, x);
  return {p.c[0], p.c[1], p.c[2]};
}

constexpr Rgb kWhite = {65535, 65535, 65535};
constexpr Rgb kBlack = {0, 0, 0};

// The line sits at 960 + offset * 720 / 128, so an offset of 64 moves it by 360 to 1320. Plain
// pixels are expected on its left and processed ones on its right, up to the frame's outer
// columns.
TEST(GrainApplyPreview, SplitViewPutsTheLineAtItsOffsetWithABlackBandBetweenWhiteLines) {
  struct Case {
    std::int32_t offset;
    std::int32_t split;
  };
  // Half 960, a quarter of it 240: the line runs from 240 to 1680; offsets past 128 act as
  // 128.
  const Case cases[] = {{0, 960}, {128, 1680}, {-128, 240}, {64, 1320}, {300, 1680}, {-300, 240}};
  for (const Case& c : cases) {
    Views v;
    GrainApplySettings s = unitySettings();
    s.previewMode = kPreviewSplit;
    s.splitOffset = c.offset;
    apply(grainApplyKernel_RgbaF32, v.f, v.out, s);
    // Two rows: the band is 2 pixels to each side.
    EXPECT_EQ(rgbOf(v.out, 1, c.split - 3), plainOf(v.f, 1, c.split - 3)) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 1, c.split - 2), kWhite) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 1, c.split - 1), kBlack) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 1, c.split), kBlack) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 1, c.split + 1), kBlack) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 1, c.split + 2), kWhite) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 1, c.split + 3), reference(v.f, s, c.split + 3, 1)) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 0, 0), plainOf(v.f, 0, 0)) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 0, kHdWidth - 1), reference(v.f, s, kHdWidth - 1, 0)) << c.offset;
  }
}

// The band's half-width grows with the frame height: H / 540, at least 2.
TEST(GrainApplyPreview, SplitBandWidensWithTheFrameHeight) {
  // 2160 / 540 gives a half-width of 4 around column 32: white at 28 and 36, black from 29 to 35.
  // Running one row is enough, because the band depends on the height of the frame and not on the
  // rows processed.
  const Frame f = frame(64, 2160);
  GrainApplySettings s = unitySettings();
  s.previewMode = kPreviewSplit;
  FloatImage out(64, 2160);
  applyRow(grainApplyKernel_RgbaF32, f, out, s, 1000);
  EXPECT_EQ(rgbOf(out, 1000, 32 - 4), kWhite);
  EXPECT_EQ(rgbOf(out, 1000, 32 - 3), kBlack);
  EXPECT_EQ(rgbOf(out, 1000, 32 + 4), kWhite);
  EXPECT_EQ(rgbOf(out, 1000, 32 + 5), reference(f, s, 32 + 5, 1000));
}

// Both halves show the same 960 source columns, starting at 480 - offset * 480 / 128 with the
// offset held to -128 .. 128. A positive offset therefore moves the window to the left.
TEST(GrainApplyPreview, SideBySideShowsTheSameWindowPlainLeftAndProcessedRight) {
  struct Case {
    std::int32_t offset;
    std::int32_t firstSource;  // the source column the first column of each half shows
  };
  // Half 960, W4 480: the middle window, then the right half, then the left half.
  const Case cases[] = {{0, 480}, {-128, 960}, {128, 0}, {-1000, 960}};
  for (const Case& c : cases) {
    Views v;
    GrainApplySettings s = unitySettings();
    s.previewMode = kPreviewSideBySide;
    s.splitOffset = c.offset;
    apply(grainApplyKernel_RgbaF32, v.f, v.out, s);
    // j starts at 1 because the divider covers column 0 of the right half. At offset -128, j = 959
    // reaches source column 1919, the last one of the frame.
    for (const std::int32_t j : {1, 200, 959}) {
      EXPECT_EQ(rgbOf(v.out, 1, j), plainOf(v.f, 1, c.firstSource + j)) << c.offset << " " << j;
      EXPECT_EQ(rgbOf(v.out, 1, 960 + j), reference(v.f, s, c.firstSource + j, 1))
          << c.offset << " " << j;
    }
    EXPECT_EQ(rgbOf(v.out, 1, 0), plainOf(v.f, 1, c.firstSource)) << c.offset;
    EXPECT_EQ(rgbOf(v.out, 1, 960), kBlack) << "divider, " << c.offset;
    // The divider replaces the colour alone; alpha still comes from the source column it covers.
    EXPECT_FLOAT_EQ(v.out.at(1, 960).c[3], v.f.plain.at(1, c.firstSource).c[3] / 65535.0f);
  }
}

// With an odd width the middle column keeps the divider.
TEST(GrainApplyPreview, OddWidthKeepsTheDividerInTheMiddleColumn) {
  const Frame f = frame(7, 2);
  GrainApplySettings s = unitySettings();
  s.previewMode = kPreviewSideBySide;
  FloatImage out(7, 2);
  apply(grainApplyKernel_RgbaF32, f, out, s);
  EXPECT_EQ(rgbOf(out, 0, 3), kBlack);
  // Half 3, W4 1: the halves show source columns 2 .. 5.
  EXPECT_EQ(rgbOf(out, 0, 2), plainOf(f, 0, 4));
  // The right half starts at column 3 and has four columns against three on the left, so its last
  // one, column 6, shows source 2 + 3 = 5.
  EXPECT_EQ(rgbOf(out, 0, 6), reference(f, s, 5, 0));
}

TEST(GrainApplyPreview, OtherModesWriteNothing) {
  const Frame f = frame(6, 2);
  GrainApplySettings s = unitySettings();
  s.previewMode = 3;
  FloatImage out(6, 2);
  apply(grainApplyKernel_RgbaF32, f, out, s);
  // Looks at each pixel of both rows, so a stray write by an unknown mode is noticed wherever it
  // lands.
  for (std::int32_t x = 0; x < 6; ++x) EXPECT_TRUE(out.untouched(0, x) && out.untouched(1, x));
}

// --- Every host format ----------------------------------------------------------------------

// A full-HD-wide white frame, opaque, without grain: the split view's white lines and the
// processed white are the codec's white, its band and the side-by-side divider black, in
// each layout's encoding.
template <class Channel>
struct FormatCase {
  const char* label;
  xKernelBody body;
  std::array<Channel, 4> white;    // column 958: the split view's left white line
  std::array<Channel, 4> divider;  // column 960: the split view's band, and the divider
};

template <class Channel>
void expectFormats(const std::vector<FormatCase<Channel>>& cases) {
  Frame f = frame(kHdWidth, 2);
  for (std::int32_t r = 0; r < 2; ++r) {
    for (std::int32_t c = 0; c < kHdWidth; ++c) {
      f.plain.at(r, c) = Rgba16Pixel{{65535, 65535, 65535, 65535}};
      f.graded.at(r, c) = f.plain.at(r, c);
    }
  }
  // frame() fills the planes with a pattern, which would tint the processed half, so it is cleared
  // here.
  for (Plane& p : f.grain) p.fill(0);
  const auto memory = [](const pk::HostPixel<Channel>& p) {
    return std::array<Channel, 4>{p.c[0], p.c[1], p.c[2], p.c[3]};
  };
  for (const FormatCase<Channel>& c : cases) {
    GrainApplySettings s = unitySettings();
    s.previewMode = kPreviewSplit;
    HostImage<pk::HostPixel<Channel>> split(kHdWidth, 2);
    apply(c.body, f, split, s);
    EXPECT_EQ(memory(split.at(0, 958)), c.white) << c.label << " white line";
    EXPECT_EQ(memory(split.at(0, 960)), c.divider) << c.label << " band";
    EXPECT_EQ(memory(split.at(0, 962)), c.white) << c.label << " right white line";
    s.previewMode = kPreviewSideBySide;
    HostImage<pk::HostPixel<Channel>> sides(kHdWidth, 2);
    apply(c.body, f, sides, s);
    EXPECT_EQ(memory(sides.at(1, 960)), c.divider) << c.label << " divider";
    // The column before the divider must still show the white picture, which proves that the black
    // is not spilling into the left half.
    EXPECT_NE(memory(sides.at(1, 959)), c.divider) << c.label << " left half";
  }
}

TEST(GrainApplyFormats, EachMemberEncodesWhiteAndTheDividerInItsLayout) {
  expectFormats<std::uint8_t>({
      // V, U, Y, A: white's differences are 7, which store as 127.
      {"VUYA 8-bit", grainApplyKernel_Vuya8, {127, 127, 255, 255}, {127, 127, 0, 255}},
      {"BGRA 8-bit", grainApplyKernel_Bgra8, {255, 255, 255, 255}, {0, 0, 0, 255}},
      {"RGBA 8-bit", grainApplyKernel_Rgba8, {255, 255, 255, 255}, {0, 0, 0, 255}},
      {"ARGB 8-bit", grainApplyKernel_Argb8, {255, 255, 255, 255}, {255, 0, 0, 0}},
  });
  // 1.0 as a 16-bit half float: an exponent field of 15, equal to the bias, and an empty fraction.
  constexpr std::uint16_t kHalfOne = 0x3C00;
  expectFormats<std::uint16_t>({
      {"BGRA half", grainApplyKernel_BgraF16, {kHalfOne, kHalfOne, kHalfOne, kHalfOne},
       {0, 0, 0, kHalfOne}},
      {"RGBA half, first layout", grainApplyKernel_RgbaF16a,
       {kHalfOne, kHalfOne, kHalfOne, kHalfOne}, {0, 0, 0, kHalfOne}},
      {"RGBA half, second layout", grainApplyKernel_RgbaF16b,
       {kHalfOne, kHalfOne, kHalfOne, kHalfOne}, {0, 0, 0, kHalfOne}},
      {"ARGB 16-bit", grainApplyKernel_Argb16, {32768, 32768, 32768, 32768}, {32768, 0, 0, 0}},
  });
  // White's differences of 7 over their upper limit of 22479. Float layouts keep this small
  // remainder and store black's differences as 0, while in 8 bits both round to 127.
  const float d = 7.0f / 22479.0f;
  expectFormats<float>({
      {"VUYA float", grainApplyKernel_VuyaF32, {d, d, 1.0f, 1.0f}, {0, 0, 0, 1.0f}},
      {"BGRA float", grainApplyKernel_BgraF32, {1, 1, 1, 1}, {0, 0, 0, 1}},
      {"RGBA float", grainApplyKernel_RgbaF32, {1, 1, 1, 1}, {0, 0, 0, 1}},
      {"ARGB float", grainApplyKernel_ArgbF32, {1, 1, 1, 1}, {1, 0, 0, 0}},
  });
}

}  // namespace
}  // namespace hx::kernels
