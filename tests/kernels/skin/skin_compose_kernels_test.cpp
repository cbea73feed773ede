// Copyright Quorvane. All rights reserved.
// The skin compose: the retouch weight's worked values, the shine reduction against a
// double-precision reference, the source passing through every host format at zero
// strength, the before/after views on a full-HD-wide row, an output smaller than the frame,
// and rows the CPU computes in chunks of columns giving what the same pixels give one
// column at a time.
#include "kernels/skin/skin_compose_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "kernels/host_format_pixels.h"
#include "kernels/kernel_names.h"
#include "kernels/rgb16_output_stores.h"
#include "kernels/shared_kernels.h"
#include "kernels/skin/skin_kernel_names.h"
#include "kernels/skin/skin_test_support.h"
#include "support/half_reference.h"
#include "support/kernel_harness.h"

namespace vl::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using pk::YccPixel;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::noBuffer;
using qv::test::outImage;
using test::referenceRgb;
using test::Rgb;
using test::skinBody;
using test::ycc;

using Mask = pk::HostPixel<std::uint16_t>;
using test::FloatPixel;
using test::rgbOf;

struct ComposeFrame {
  HostImage<YccPixel> source;
  HostImage<YccPixel> base;
  HostImage<YccPixel> smooth;
  HostImage<YccPixel> coarse;
  HostImage<Mask> person;
  HostImage<Mask> wide;
  HostImage<Mask> face;

  ComposeFrame(std::int32_t w, std::int32_t h)
      : source(w, h),
        base(w, h),
        smooth(w, h),
        coarse(w, h),
        person((w + 1) / 2, (h + 1) / 2),
        wide((w + 1) / 2, (h + 1) / 2),
        face((w + 1) / 2, (h + 1) / 2) {
    person.fill(Mask{});
    wide.fill(Mask{});
    face.fill(Mask{});
    coarse.fill(ycc(0, 0, 0));
  }
  void set(std::int32_t r, std::int32_t c, const YccPixel& a, const YccPixel& b,
           const YccPixel& s) {
    source.at(r, c) = a;
    base.at(r, c) = b;
    smooth.at(r, c) = s;
  }
};

template <class Pixel>
void compose(std::string_view suffix, const ComposeFrame& f, HostImage<Pixel>& out,
             const SkinComposeSettings& s) {
  const std::vector<parallelsdk::xKernelParam> params = {
      inImage(f.source), inImage(f.base), inImage(f.smooth), inImage(f.coarse), outImage(out),
      inImage(f.person), inImage(f.wide), inImage(f.face),   noBuffer(),        noBuffer(),
      noBuffer(),        noBuffer(),      bytesParam(s)};
  qv::test::runBody(skinBody(std::string(kComposePrefix) + std::string(suffix)), params,
                    f.source.height(), f.source.width());
}

SkinComposeSettings strength(std::int32_t smoothing) {
  SkinComposeSettings s{};
  s.smoothing = smoothing;
  return s;
}

// One pixel per case: the source, base and retouched pixels, the masks, the settings and
// the luma and differences the retouch gives (then converted to RGB).
struct RetouchCase {
  const char* label;
  SkinComposeSettings settings;
  Mask person;
  Mask face;
  YccPixel a;
  YccPixel b;
  YccPixel c;
  std::array<std::int32_t, 3> expected;  // Y, Cr, Cb after the retouch
};

TEST(SkinCompose, RetouchWeightWorkedValues) {
  SkinComposeSettings full = strength(128);
  SkinComposeSettings people = full;
  people.peopleMaskWeight = 128;
  SkinComposeSettings faces = full;
  faces.faceCount = 1;
  const RetouchCase cases[] = {
      // Full weight: each word A + d + d / 4095.
      {"no masks, no weights",
       full,
       Mask{},
       Mask{},
       ycc(20000, 1000, -500),
       ycc(18000, 0, 0),
       ycc(22095, 4095, -4095),
       {24096, 5096, -4596}},
      {"zero strength keeps the source",
       strength(0),
       Mask{},
       Mask{},
       ycc(20000, 1000, -500),
       ycc(18000, 0, 0),
       ycc(22095, 4095, -4095),
       {20000, 1000, -500}},
      // Background at full people weight: weight 0, the source stays.
      {"background held back",
       people,
       Mask{{32768, 0, 0, 0}},
       Mask{},
       ycc(20000, 1000, -500),
       ycc(18000, 0, 0),
       ycc(22095, 4095, -4095),
       {20000, 1000, -500}},
      // Base luma 0 in a face area of 32768: dark6(0) = 43875 takes 12257 off, S = 20511,
      // w = 2563, q = 2563, so a difference of 4095 adds 2563.
      {"dark face area",
       faces,
       Mask{},
       Mask{{0, 0, 32768, 0}},
       ycc(10000, 0, 0),
       ycc(0, 0, 0),
       ycc(4095, 0, 0),
       {12563, 0, 0}},
      // The face mask is not read without faces.
      {"face mask without faces",
       full,
       Mask{},
       Mask{{0, 0, 32768, 0}},
       ycc(10000, 0, 0),
       ycc(0, 0, 0),
       ycc(4095, 0, 0),
       {14096, 0, 0}},
  };
  for (const RetouchCase& c : cases) {
    ComposeFrame f(1, 1);
    f.set(0, 0, c.a, c.b, c.c);
    f.person.at(0, 0) = c.person;
    f.face.at(0, 0) = c.face;
    HostImage<FloatPixel> out(1, 1);
    compose("RGBA32", f, out, c.settings);
    EXPECT_EQ(rgbOf(out.at(0, 0)), referenceRgb(c.expected[0], c.expected[1], c.expected[2]))
        << c.label;
    EXPECT_EQ(out.at(0, 0).c[3], 1.0f) << c.label;
  }
}

// --- Shine reduction --------------------------------------------------------------------

// The shine reduction of one pixel in double precision, written from its formulas: the mask
// weight J, the lowered luma and the colour moved toward the coarse pixel d by the luma's
// share of the amount.
std::array<std::int32_t, 3> referenceShine(const YccPixel& v, const Mask& person, const Mask& face,
                                           const YccPixel& d, std::int32_t amount) {
  const std::int64_t y = v.luma;
  if (y <= 21991) return {v.luma, v.cr, v.cb};
  const auto dark = [&](double slope) {
    return 43983 - static_cast<std::int64_t>(
                       43983.0 / (1.0 + std::exp(-6.0 * (static_cast<double>(y) / 43983.0 * slope -
                                                           1.0))));
  };
  std::int64_t t = 32768 - face.c[1];
  if (face.c[2] > 128) t -= dark(6.0) * ((face.c[2] >> 3) + (face.c[2] >> 2)) / 43983;
  if (face.c[0] != 0) t -= dark(3.0) * (face.c[0] >> 2) / 43983;
  t += -(92 * (32768 - std::max(person.c[1], face.c[2])) / 128) - 92 * person.c[1] / 128 -
       92 * (32768 - std::max(person.c[1], person.c[2])) / 128 - person.c[0];
  const std::int64_t j = t < 0 ? 0 : std::min<std::int64_t>(t, 32768) * 4095 / 32768;
  if (j == 0) return {v.luma, v.cr, v.cb};
  const double yf = static_cast<double>(y);
  const double curve = 1.0 / (1.0 + std::exp(1.3636 - yf / 43983.0 * 5.5));
  const double lift = (yf - (curve - 0.3) * 43983.0) * amount * static_cast<double>(j) / 524160.0;
  const auto y2 = std::max<std::int64_t>(static_cast<std::int64_t>(yf - lift), 21991);
  std::int64_t cr = v.cr;
  std::int64_t cb = v.cb;
  if (lift > 0.0) {
    const double n = static_cast<double>(std::min<std::int64_t>(y, 43983)) * amount / 43983.0;
    cr = static_cast<std::int64_t>((d.cr * n + v.cr * (128.0 - n)) / 128.0);
    cb = static_cast<std::int64_t>((d.cb * n + v.cb * (128.0 - n)) / 128.0);
  }
  return {static_cast<std::int32_t>(std::clamp<std::int64_t>(y2, 0, 43983)),
          static_cast<std::int32_t>(std::clamp<std::int64_t>(cr, -22472, 22479)),
          static_cast<std::int32_t>(std::clamp<std::int64_t>(cb, -22472, 22479))};
}

struct ShineCase {
  const char* label;
  std::int32_t faceCount;
  Mask person;
  Mask face;
  YccPixel a;
};

// Bright skin through the shine reduction alone (no retouch difference), against the
// reference; the kernel's single-precision steps may land one luma step away, about 1.5 in
// 16-bit RGB.
TEST(SkinCompose, ShineReductionMatchesItsReference) {
  const Mask skin{{0, 0, 32768, 0}};
  const Mask faceArea{{0, 0, 32768, 0}};
  // A light cheek (8-bit RGB 224, 188, 165 in the working format) and a coarse pixel
  // of a paler, duller neighbourhood.
  const YccPixel cheek = ycc(33700, 3493, -3079);
  const YccPixel coarse = ycc(30000, 1000, -1000);
  const ShineCase cases[] = {
      {"cheek in a face", 1, skin, faceArea, cheek},
      {"cheek on skin without a face", 0, skin, Mask{}, cheek},
      {"white in a face", 1, skin, faceArea, ycc(43983, 7, 7)},
      {"just above half the range", 1, skin, faceArea, ycc(23000, 2000, -1500)},
      {"at half the range", 1, skin, faceArea, ycc(21991, 2000, -1500)},
      {"no skin: the fixed weights hold it back", 0, Mask{}, Mask{}, cheek},
      {"facial features hold it back", 1, skin, Mask{{0, 32768, 32768, 0}}, cheek},
  };
  for (const ShineCase& c : cases) {
    for (const std::int32_t amount : {32, 128}) {
      ComposeFrame f(1, 1);
      f.set(0, 0, c.a, c.a, c.a);
      f.coarse.at(0, 0) = coarse;
      f.person.at(0, 0) = c.person;
      f.face.at(0, 0) = c.face;
      SkinComposeSettings s = strength(128);
      s.faceCount = c.faceCount;
      s.reduceShine = amount;
      HostImage<FloatPixel> out(1, 1);
      compose("RGBA32", f, out, s);
      const auto want = referenceShine(c.a, c.person, c.face, coarse, amount);
      const Rgb expected = referenceRgb(want[0], want[1], want[2]);
      const Rgb got = rgbOf(out.at(0, 0));
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(got[k], expected[k], 2)
            << c.label << ", amount " << amount << ", channel " << k;
      }
    }
  }
}

// --- Zero strength in every host format ----------------------------------------------------

// The host frame's channels as numbers on the format's own scale (halves decoded).
template <class Pixel>
std::array<double, 4> channels(const Pixel& p, bool half) {
  std::array<double, 4> v{};
  for (int k = 0; k < 4; ++k) {
    v[k] = half ? qv::test::halfToFloatReference(static_cast<std::uint16_t>(p.c[k]))
                : static_cast<double>(p.c[k]);
  }
  return v;
}

// A frame in the format (made by the format's store from a spread of colours the working
// format holds without limiting its colour differences), into the working format through
// the shared input conversion, composed at zero strength: the output is the input again
// within the round trip's error: the working format's 13-bit encoding and 10-bit decoding
// matrices are inverse to within about 40 of 65535 in RGB and 20 colour-difference steps.
template <class Store>
void expectRoundTrip(std::string_view suffix, std::string_view inputName, bool half,
                     double tolerance) {
  constexpr std::int32_t kW = 23;
  constexpr std::int32_t kH = 3;
  HostImage<typename Store::Pixel> input(kW, kH);
  for (std::int32_t r = 0; r < kH; ++r) {
    for (std::int32_t c = 0; c < kW; ++c) {
      const pk::Rgb16 colour{16000 + (c * 2851 + r * 9001) % 30000, 16000 + (c * 7919) % 30000,
                             16000 + (r * 20000 + c * 1234) % 30000};
      input.at(r, c) = Store::store(colour, 65535 - 997 * c);
    }
  }
  ComposeFrame f(kW, kH);
  const std::vector<parallelsdk::xKernelParam> convert = {inImage(input), outImage(f.source)};
  const auto row =
      std::find_if(pk::kSharedKernelList.begin(), pk::kSharedKernelList.end(),
                   [&](const parallelsdk::xListedKernel& k) { return k.publicName == inputName; });
  ASSERT_NE(row, pk::kSharedKernelList.end()) << inputName;
  qv::test::runBody(row->body, convert, kH, kW);
  for (std::int32_t r = 0; r < kH; ++r) {
    for (std::int32_t c = 0; c < kW; ++c) {
      f.base.at(r, c) = ycc(100, 200, 300);
      f.smooth.at(r, c) = ycc(9000, -3000, 4000);
    }
  }
  HostImage<typename Store::Pixel> out(kW, kH);
  compose(suffix, f, out, strength(0));
  for (std::int32_t r = 0; r < kH; ++r) {
    for (std::int32_t c = 0; c < kW; ++c) {
      const auto want = channels(input.at(r, c), half);
      const auto got = channels(out.at(r, c), half);
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(got[k], want[k], tolerance) << suffix << " (" << r << ", " << c << ") " << k;
      }
    }
  }
}

TEST(SkinCompose, ZeroStrengthGivesTheHostFrameBackInEveryFormat) {
  expectRoundTrip<pk::OutVuya8Store>("VUYA8", pk::kYccFromVuya8Name, false, 2.0);
  expectRoundTrip<pk::OutVuyaFloatStore>("VUYA32", pk::kYccFromVuyaFloatName, false, 1e-3);
  expectRoundTrip<pk::OutBgra8Store>("BGRA8", pk::kYccFromBgra8Name, false, 1.0);
  expectRoundTrip<pk::OutBgraHalfStore>("BGRAHalf", pk::kYccFromHalfName, true, 2e-3);
  expectRoundTrip<pk::OutBgraFloatStore>("BGRA32", pk::kYccFromBgraFloatName, false, 6e-4);
  expectRoundTrip<pk::OutRgba8Store>("RGBA8", pk::kYccFromRgba8Name, false, 1.0);
  expectRoundTrip<pk::OutRgbaHalfStore>("RGBA16", pk::kYccFromHalfBName, true, 2e-3);
  expectRoundTrip<pk::OutRgbaHalfStore>("RGBAHalf", pk::kYccFromHalfCName, true, 2e-3);
  expectRoundTrip<pk::OutRgbaFloatStore>("RGBA32", pk::kYccFromRgbaFloatName, false, 6e-4);
  expectRoundTrip<pk::OutArgb8Store>("ARGB8", pk::kYccFromArgb8Name, false, 1.0);
  expectRoundTrip<pk::OutArgb15Store>("ARGB15", pk::kYccFromArgb15Name, false, 20.0);
  expectRoundTrip<pk::OutArgbFloatStore>("ARGB32", pk::kYccFromArgbFloatName, false, 6e-4);
}

// --- Before/after views --------------------------------------------------------------------

constexpr std::int32_t kHdWidth = 1920;

// A full-HD-wide row whose source is grey by column and whose retouch adds 4096 to luma.
ComposeFrame hdRow() {
  ComposeFrame f(kHdWidth, 1);
  for (std::int32_t c = 0; c < kHdWidth; ++c) {
    f.set(0, c, ycc(10 * c + 1000, 0, 0), ycc(0, 0, 0), ycc(4095, 0, 0));
  }
  return f;
}

Rgb sourceAt(std::int32_t c) { return referenceRgb(10 * c + 1000, 0, 0); }
Rgb processedAt(std::int32_t c) { return referenceRgb(10 * c + 1000 + 4096, 0, 0); }

TEST(SkinCompose, SplitViewDividerAtTheMiddle) {
  const ComposeFrame f = hdRow();
  SkinComposeSettings s = strength(128);
  s.previewMode = kSkinPreviewSplit;
  HostImage<FloatPixel> out(kHdWidth, 1);
  compose("RGBA32", f, out, s);
  const Rgb white{65535, 65535, 65535};
  const Rgb black{0, 0, 0};
  EXPECT_EQ(rgbOf(out.at(0, 957)), sourceAt(957));
  EXPECT_EQ(rgbOf(out.at(0, 0)), sourceAt(0));
  EXPECT_EQ(rgbOf(out.at(0, 958)), white);
  for (std::int32_t c = 959; c <= 961; ++c) EXPECT_EQ(rgbOf(out.at(0, c)), black) << c;
  EXPECT_EQ(rgbOf(out.at(0, 962)), white);
  EXPECT_EQ(rgbOf(out.at(0, 963)), processedAt(963));
  EXPECT_EQ(rgbOf(out.at(0, 1919)), processedAt(1919));
  // The offset moves the split between an eighth from either edge.
  for (const auto& [offset, split] : {std::pair{128, 1680}, std::pair{-128, 240}}) {
    s.splitOffset = offset;
    compose("RGBA32", f, out, s);
    EXPECT_EQ(rgbOf(out.at(0, split - 2)), white) << offset;
    EXPECT_EQ(rgbOf(out.at(0, split)), black) << offset;
    EXPECT_EQ(rgbOf(out.at(0, split - 3)), sourceAt(split - 3)) << offset;
    EXPECT_EQ(rgbOf(out.at(0, split + 3)), processedAt(split + 3)) << offset;
  }
}

TEST(SkinCompose, SideBySideShowsOneWindowTwice) {
  const ComposeFrame f = hdRow();
  SkinComposeSettings s = strength(128);
  s.previewMode = kSkinPreviewSideBySide;
  HostImage<FloatPixel> out(kHdWidth, 1);
  compose("RGBA32", f, out, s);
  EXPECT_EQ(rgbOf(out.at(0, 960)), (Rgb{0, 0, 0}));
  for (const std::int32_t x : {961, 1200, 1919}) {
    EXPECT_EQ(rgbOf(out.at(0, x)), processedAt(x - 480)) << x;
    EXPECT_EQ(rgbOf(out.at(0, x - 960)), sourceAt(x - 480)) << x;
  }
  EXPECT_EQ(rgbOf(out.at(0, 0)), sourceAt(480));
}

TEST(SkinCompose, AnUnknownPreviewModeWritesNothing) {
  const ComposeFrame f = hdRow();
  SkinComposeSettings s = strength(128);
  s.previewMode = 3;
  HostImage<FloatPixel> out(kHdWidth, 1);
  compose("RGBA32", f, out, s);
  for (std::int32_t c = 0; c < kHdWidth; c += 97) EXPECT_TRUE(out.untouched(0, c)) << c;
}

// A settings block of another size reads as zeros: the source passes.
TEST(SkinCompose, AWrongSizedBlockPassesTheSource) {
  ComposeFrame f(1, 1);
  f.set(0, 0, ycc(20000, 1000, -500), ycc(18000, 0, 0), ycc(22095, 4095, -4095));
  HostImage<FloatPixel> out(1, 1);
  const std::vector<parallelsdk::xKernelParam> params = {
      inImage(f.source),
      inImage(f.base),
      inImage(f.smooth),
      inImage(f.coarse),
      outImage(out),
      inImage(f.person),
      inImage(f.wide),
      inImage(f.face),
      noBuffer(),
      noBuffer(),
      noBuffer(),
      noBuffer(),
      bytesParam(std::array<std::int32_t, 17>{128})};
  qv::test::runBody(skinBody(std::string(kComposePrefix) + "RGBA32"), params, 1, 1);
  EXPECT_EQ(rgbOf(out.at(0, 0)), referenceRgb(20000, 1000, -500));
}

// An output smaller than the frame gets the part it holds and nothing past it.
TEST(SkinCompose, AnOutputSmallerThanTheFrameIsNotOverrun) {
  ComposeFrame f(12, 4);
  for (std::int32_t r = 0; r < 4; ++r) {
    for (std::int32_t c = 0; c < 12; ++c) f.set(r, c, ycc(30000, 0, 0), ycc(0, 0, 0), ycc(0, 0, 0));
  }
  for (const std::int32_t mode : {kSkinPreviewNone, kSkinPreviewSplit, kSkinPreviewSideBySide}) {
    SkinComposeSettings s = strength(0);
    s.previewMode = mode;
    HostImage<pk::HostPixel<std::uint8_t>> out(5, 2);  // rows hold 8 pixels of storage
    compose("RGBA8", f, out, s);
    for (std::int32_t c = 5; c < 8; ++c) {
      EXPECT_TRUE(out.untouched(0, c)) << mode << " column " << c;
      EXPECT_TRUE(out.untouched(1, c)) << mode << " column " << c;
    }
    EXPECT_FALSE(out.untouched(1, 4)) << mode;
  }
}

// --- Rows in chunks ---------------------------------------------------------------------

// A frame wider than two chunks of the CPU's row passes, of seeded pixels and masks with
// every stage of the compose reached, and its tables: a curve near the identity and colour
// tables of small offsets.
struct SeededCompose {
  static constexpr std::int32_t kWidth = 301;
  static constexpr std::int32_t kHeight = 3;
  ComposeFrame frame{kWidth, kHeight};
  std::vector<std::int32_t> curve = std::vector<std::int32_t>(kToneCurveEntries);
  std::vector<std::int32_t> tables[3];

  SeededCompose() {
    std::mt19937 random(31);
    std::uniform_int_distribution<int> luma(-2000, 46000), difference(-9000, 9000), mask(0, 32768),
        offset(-2000, 2000);
    const auto pixel = [&] { return ycc(luma(random), difference(random), difference(random)); };
    for (std::int32_t r = 0; r < kHeight; ++r) {
      for (std::int32_t c = 0; c < kWidth; ++c) {
        frame.set(r, c, pixel(), pixel(), pixel());
        frame.coarse.at(r, c) = pixel();
      }
    }
    for (HostImage<Mask>* m : {&frame.person, &frame.wide, &frame.face}) {
      for (std::int32_t r = 0; r < m->height(); ++r) {
        for (std::int32_t c = 0; c < m->width(); ++c) {
          for (auto& channel : m->at(r, c).c) channel = static_cast<std::uint16_t>(mask(random));
        }
      }
    }
    for (std::int32_t i = 0; i < kToneCurveEntries; ++i)
      curve[i] = i - kToneCurveZero + offset(random);
    for (auto& t : tables) {
      t.resize(kColorTableEntries);
      for (auto& e : t) e = offset(random);
    }
  }

  // The compose over the frame with every stage on, the body run for `spans` of each row.
  HostImage<pk::HostPixel<std::uint8_t>> run(
      const std::vector<parallelsdk::xRowSpan>& spans) const {
    SkinComposeSettings s = strength(96);
    s.faceCount = 1;
    s.fillLightOn = 1;
    s.fillLightSpread = 64;
    s.fillLightIntensity = 64;
    s.fillLightHarshness = 32;
    s.faceMaskWeight = 32;
    s.featuresMaskWeight = 128;
    s.skinMaskWeight = 64;
    s.hairMaskWeight = 64;
    s.peopleMaskWeight = 64;
    s.coarseLevel = 0;
    s.reduceShine = 64;
    s.toneColorOn = 1;
    s.toneColorMaskUse = 64;
    HostImage<pk::HostPixel<std::uint8_t>> out(kWidth, kHeight);
    const std::vector<parallelsdk::xKernelParam> params = {inImage(frame.source),
                                                           inImage(frame.base),
                                                           inImage(frame.smooth),
                                                           inImage(frame.coarse),
                                                           outImage(out),
                                                           inImage(frame.person),
                                                           inImage(frame.wide),
                                                           inImage(frame.face),
                                                           qv::test::bufferParam(curve),
                                                           qv::test::bufferParam(tables[0]),
                                                           qv::test::bufferParam(tables[1]),
                                                           qv::test::bufferParam(tables[2]),
                                                           bytesParam(s)};
    const parallelsdk::xParamRange range{params.data(), params.data() + params.size()};
    const parallelsdk::xKernelBody body = skinBody(std::string(kComposePrefix) + "RGBA8");
    for (std::int32_t r = 0; r < kHeight; ++r) {
      for (parallelsdk::xRowSpan span : spans) {
        span.row = r;
        body(range, span);
      }
    }
    return out;
  }
};

TEST(SkinCompose, RowsInChunksGiveWhatSingleColumnsGive) {
  const SeededCompose seeded;
  const std::int32_t w = SeededCompose::kWidth;
  std::vector<parallelsdk::xRowSpan> columns;
  for (std::int32_t c = 0; c < w; ++c) columns.push_back(parallelsdk::xRowSpan{0, c, c + 1});
  const auto byColumn = seeded.run(columns);
  const std::vector<std::vector<parallelsdk::xRowSpan>> splits = {
      {{0, 0, w}}, {{0, 0, 77}, {0, 77, 200}, {0, 200, w}}, {{0, 0, 128}, {0, 128, w + 9}}};
  for (std::size_t k = 0; k < splits.size(); ++k) {
    const auto inChunks = seeded.run(splits[k]);
    for (std::int32_t r = 0; r < SeededCompose::kHeight; ++r) {
      for (std::int32_t c = 0; c < w; ++c) {
        const auto& a = inChunks.at(r, c).c;
        const auto& b = byColumn.at(r, c).c;
        ASSERT_TRUE(std::equal(std::begin(a), std::end(a), std::begin(b)))
            << "split " << k << " pixel " << c << "," << r;
      }
    }
  }
}

}  // namespace
}  // namespace vl::kernels
