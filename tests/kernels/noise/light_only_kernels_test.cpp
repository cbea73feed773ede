// Copyright Quorvane. All rights reserved.
#include "kernels/noise/light_only_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "kernels/host_format_stores.h"
#include "kernels/noise/compose_args.h"
#include "kernels/ycc_printing.h"
#include "output_test_support.h"
#include "support/kernel_harness.h"

namespace mz::kernels {
namespace {

using namespace test;
using parallelsdk::xKernelParam;
using pk::Rgb16;
using pk::YccPixel;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

// Calls f(name, body, Store{}) for every member, in the host-format order, then YCC.
template <class F>
void forEachMember(F f) {
  // Each kernel is paired with the store whose result it has to match. The store is passed as an
  // empty value so that a generic lambda can recover its type with decltype. RgbaF16a and RgbaF16b
  // share one store, so both must produce the same pixels, and Argb16 is checked against
  // Argb15Store.
  f("Vuya8", applyLightOnlyKernel_Vuya8, pk::Vuya8Store{});
  f("VuyaF32", applyLightOnlyKernel_VuyaF32, pk::VuyaFloatStore{});
  f("Bgra8", applyLightOnlyKernel_Bgra8, pk::Bgra8Store{});
  f("BgraF16", applyLightOnlyKernel_BgraF16, pk::BgraHalfStore{});
  f("BgraF32", applyLightOnlyKernel_BgraF32, pk::BgraFloatStore{});
  f("Rgba8", applyLightOnlyKernel_Rgba8, pk::Rgba8Store{});
  f("RgbaF16a", applyLightOnlyKernel_RgbaF16a, pk::RgbaHalfStore{});
  f("RgbaF16b", applyLightOnlyKernel_RgbaF16b, pk::RgbaHalfStore{});
  f("RgbaF32", applyLightOnlyKernel_RgbaF32, pk::RgbaFloatStore{});
  f("Argb8", applyLightOnlyKernel_Argb8, pk::Argb8Store{});
  f("Argb16", applyLightOnlyKernel_Argb16, pk::Argb15Store{});
  f("ArgbF32", applyLightOnlyKernel_ArgbF32, pk::ArgbFloatStore{});
  f("Ycc", applyLightOnlyKernel_Ycc, pk::YccEncodeStore{});
}

NoiseComposeSettings grading(std::int32_t light, std::int32_t whiteBalance, float redGain,
                             float blueGain) {
  // Value-initialising first keeps any field not set below at zero, so a test changes only the
  // four grading inputs.
  NoiseComposeSettings s{};
  s.light = light;
  s.whiteBalance = whiteBalance;
  s.redGain = redGain;
  s.blueGain = blueGain;
  return s;
}

// One row of pixels through a member; the output as the image holds it.
template <class Pixel>
HostImage<Pixel> run(xKernelBody body, const std::vector<YccPixel>& pixels,
                     const xKernelParam& curve, const xKernelParam& settings) {
  // The output image is as wide as the input list, and both have a single row, so output column i
  // always belongs to pixels[i].
  const auto width = static_cast<std::int32_t>(pixels.size());
  HostImage<YccPixel> source(width, 1);
  for (std::int32_t i = 0; i < width; ++i) source.at(0, i) = pixels[i];
  HostImage<Pixel> target(width, 1);
  // The argument order is source, target, curve, settings, followed by the number of rows and then
  // of columns to run.
  runBody(body, {inImage(source), outImage(target), curve, settings}, 1, width);
  return target;
}

// The 16-bit RGB of one pixel through the float RGBA member.
Rgb16 rgbThrough(const YccPixel& p, const std::vector<std::int32_t>& curve,
                 const NoiseComposeSettings& s, std::size_t curveBytes = 4 * kCurveEntries) {
  // The float member is used because it loses nothing: a 16-bit channel divided by 65535 can be
  // recovered exactly. The default curveBytes is four bytes for each of kCurveEntries; a smaller
  // value makes the kernel see a shorter buffer while the vector itself stays full length.
  const auto out = run<pk::HostPixel<float>>(applyLightOnlyKernel_RgbaF32, {p},
                                             bufferParam(curve, curveBytes), bytesParam(s));
  const auto& c = out.at(0, 0).c;
  // Rounding is needed because the product can land just below the integer, and a plain cast would
  // then come out one too low.
  const auto to16 = [](float v) { return static_cast<std::int32_t>(std::lround(v * 65535.0f)); };
  return Rgb16{to16(c[0]), to16(c[1]), to16(c[2])};
}

// These checks are non-fatal, so one failing case reports all of its wrong channels and the later
// cases still run.
void expectRgb(const Rgb16& got, const Rgb16& want, const char* what) {
  EXPECT_EQ(got.r, want.r) << what;
  EXPECT_EQ(got.g, want.g) << what;
  EXPECT_EQ(got.b, want.b) << what;
}

// A seeded row over the whole working range, graded, through every member: each pixel is
// the member's store of the plain decoding and grading formulas.
TEST(LightOnly, EveryMemberStoresTheGradedDecoding) {
  // The fixed seed makes the row identical on each run, so a reported column can be reproduced.
  std::mt19937 g(7107);
  std::vector<YccPixel> row(97);
  for (auto& p : row) p = randomYcc(g);
  // The first two pixels are overwritten with large values of both signs, so both ends of the
  // decoding are covered whatever the generator yields.
  row[0] = ycc(43983, 22479, 22479, 0x7FFF);
  row[1] = ycc(-43983, -22472, -22472, 0);
  const std::vector<std::int32_t> curve = overshootingCurve();
  // Light and White Balance are both on. The red gain can push a product past the table, as 65535
  // x 1.37 is about 89783, while the blue gain shrinks its channel.
  const NoiseComposeSettings s = grading(60, 40, 1.37f, 0.81f);
  forEachMember([&](const char* name, xKernelBody body, auto store) {
    using Store = decltype(store);
    const auto out = run<typename Store::Pixel>(body, row, bufferParam(curve), bytesParam(s));
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Alpha goes to the store straight from the source pixel; grading touches only red, green
      // and blue.
      const auto want = Store::store(graded(rgbOf(row[i]), s, curve), channelsOf(row[i]).a);
      // A failed ASSERT returns from the lambda only, so it ends the current member at its first
      // bad column and the remaining members are still checked.
      ASSERT_TRUE(samePixel(out.at(0, static_cast<std::int32_t>(i)), want))
          << name << " column " << i;
    }
  });
}

TEST(LightOnly, GradingAndTheCurveBounds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The chroma is small but not zero, so red, green and blue differ and a mixed-up channel would
  // show. Red and blue decode to roughly 15900 and 13900, which leaves room to double blue without
  // reaching 65535.
  const YccPixel grey = ycc(10000, 500, -400, 0x7FFF);
  const Rgb16 plain = rgbOf(grey);
  const auto inverted = [](const Rgb16& c) { return Rgb16{65535 - c.r, 65535 - c.g, 65535 - c.b}; };
  const std::vector<std::int32_t> identity = identityCurve();
  const std::vector<std::int32_t> inverting = invertingCurve();
  struct Case {
    const char* what;
    NoiseComposeSettings settings;
    const std::vector<std::int32_t>* curve;
    Rgb16 want;
  };
  // A value above zero in either Light or White Balance turns on both the gains and the curve.
  // Most cases use the inverting curve because an identity curve would hide whether the table was
  // read. Green has no gain, so it stays 65535 - plain.g even where red and blue hit an end of the
  // table: a gain of 100 takes red to about 1.5 million, which reads the last entry, 0. The halved
  // red uses integer division, so a half is dropped.
  const Case cases[] = {
      {"Light and White Balance 0 ignore gains and curve", grading(0, 0, 2.0f, 0.5f), &inverting,
       plain},
      {"negative Light is off", grading(-5, 0, 2.0f, 0.5f), &inverting, plain},
      {"White Balance alone passes all three through the curve", grading(0, 64, 1.0f, 1.0f),
       &inverting, inverted(plain)},
      {"Light alone grades too", grading(1, 0, 1.0f, 1.0f), &inverting, inverted(plain)},
      {"gains scale red and blue before an identity curve", grading(0, 64, 0.5f, 2.0f), &identity,
       Rgb16{plain.r / 2, plain.g, plain.b * 2}},
      {"a gain beyond 65535 reads the last entry", grading(0, 64, 100.0f, 100.0f), &inverting,
       Rgb16{0, 65535 - plain.g, 0}},
      {"a negative product reads entry 0", grading(0, 64, -1.0f, -1.0f), &inverting,
       Rgb16{65535, 65535 - plain.g, 65535}},
      {"a NaN product reads entry 0", grading(0, 64, nan, nan), &inverting,
       Rgb16{65535, 65535 - plain.g, 65535}},
  };
  for (const auto& c : cases) {
    expectRgb(rgbThrough(grey, *c.curve, c.settings), c.want, c.what);
  }
}

TEST(LightOnly, CurveValuesAreClamped) {
  const NoiseComposeSettings s = grading(64, 0, 1.0f, 1.0f);
  const std::vector<std::int32_t> curve = overshootingCurve();
  // Luma 43983 decodes to full white, since 1526 x 43983 / 1024 is about 65545, and so reads the
  // top of the curve. Black reads entry 0. The clamp tested here applies to the value read from
  // the table, not to the index.
  expectRgb(rgbThrough(ycc(43983, 0, 0, 0), curve, s), Rgb16{65535, 65535, 65535}, "white");
  expectRgb(rgbThrough(ycc(0, 0, 0, 0), curve, s), Rgb16{0, 0, 0}, "black");
}

// A curve buffer shorter than the table is read up to its last entry and not beyond; a
// missing curve leaves the channels as they are.
TEST(LightOnly, ShortOrMissingCurveIsNotReadPastItsEnd) {
  std::vector<std::int32_t> curve = invertingCurve();
  // The marker value sits in memory that exists but lies outside the declared size, so reading too
  // far gives 12345 instead of a crash or a plausible result.
  for (std::size_t i = 1000; i < curve.size(); ++i) curve[i] = 12345;  // past the buffer
  const NoiseComposeSettings s = grading(64, 0, 1.0f, 1.0f);
  const YccPixel grey = ycc(30000, 0, 0, 0);
  // 1000 x 4 bytes hold entries 0 to 999. Luma 30000 decodes to about 44700, so the index stops at
  // 999 and the inverting curve gives 65535 - 999 = 64536.
  expectRgb(rgbThrough(grey, curve, s, 1000 * 4), Rgb16{65535 - 999, 65535 - 999, 65535 - 999},
            "short curve");
  const std::int32_t dark = rgbOf(ycc(100, 0, 0, 0)).r;
  // The next check means something only if this index falls inside the shortened table; luma 100
  // decodes to about 149.
  ASSERT_LT(dark, 1000);
  expectRgb(rgbThrough(ycc(100, 0, 0, 0), curve, s, 1000 * 4),
            Rgb16{65535 - dark, 65535 - dark, 65535 - dark}, "inside a short curve");
  // Light is still on here, so it is the absent buffer alone that leaves the channel ungraded.
  const auto out =
      run<pk::HostPixel<float>>(applyLightOnlyKernel_RgbaF32, {grey}, noBuffer(), bytesParam(s));
  EXPECT_EQ(out.at(0, 0).c[0], static_cast<float>(rgbOf(grey).r) / 65535.0f) << "no curve";
}

// Sums of exactly 1024 and 2048 in one channel: the rounding adds 2 to odd quotients.
TEST(LightOnly, BackConversionRounding) {
  const std::vector<std::int32_t> curve = identityCurve();
  // With all settings zero the curve is not applied, so the output shows the decoding's own
  // rounding.
  const NoiseComposeSettings off{};
  struct Case {
    YccPixel pixel;
    bool blue;  // the channel whose sum is given
    std::int32_t want;
  };
  // The sums are divided by 1024. A sum of 1024 gives quotient 1, which is odd and becomes 3; 2048
  // gives 2, which is even and stays 2. Zeroing the other chroma value keeps each sum to two
  // terms.
  const Case cases[] = {
      {ycc(560, -408, 0, 0), false, 3},  // red: 1526 x 560 - 2092 x 408 = 1024
      {ycc(74, -53, 0, 0), false, 2},    // 2048
      {ycc(342, 0, -197, 0), true, 3},   // blue: 1526 x 342 - 2644 x 197 = 1024
      {ycc(684, 0, -394, 0), true, 2},   // 2048
  };
  for (const auto& c : cases) {
    const Rgb16 rgb = rgbThrough(c.pixel, curve, off);
    EXPECT_EQ(c.blue ? rgb.b : rgb.r, c.want) << c.pixel;
  }
}

// Alpha word 32640 is the working form of an RGB 8-bit 255: 16-bit 65280. The 8-bit VUYA
// layout counts 257 per code (its own 255 enters as 0x7FFF, 16-bit 65535), so there 65280
// is 254.007 codes and stores as 254.
TEST(LightOnly, AlphaInEveryLayout) {
  // The first two pixels differ only in the sign of the luma, and the third carries the largest
  // alpha word.
  const std::vector<YccPixel> row{ycc(20000, 0, 0, 32640), ycc(-20000, 0, 0, 32640),
                                  ycc(0, 0, 0, 0x7FFF)};
  const std::vector<std::int32_t> curve = identityCurve();
  const xKernelParam off = bytesParam(NoiseComposeSettings{});
  const auto rgba8 =
      run<pk::HostPixel<std::uint8_t>>(applyLightOnlyKernel_Rgba8, row, bufferParam(curve), off);
  const auto vuya8 =
      run<pk::HostPixel<std::uint8_t>>(applyLightOnlyKernel_Vuya8, row, bufferParam(curve), off);
  const auto argb16 =
      run<pk::HostPixel<std::uint16_t>>(applyLightOnlyKernel_Argb16, row, bufferParam(curve), off);
  const auto argbF =
      run<pk::HostPixel<float>>(applyLightOnlyKernel_ArgbF32, row, bufferParam(curve), off);
  const auto vuyaF =
      run<pk::HostPixel<float>>(applyLightOnlyKernel_VuyaF32, row, bufferParam(curve), off);
  const auto half =
      run<pk::HostPixel<std::uint16_t>>(applyLightOnlyKernel_BgraF16, row, bufferParam(curve), off);
  const auto yccOut = run<YccPixel>(applyLightOnlyKernel_Ycc, row, bufferParam(curve), off);
  for (std::int32_t i = 0; i < 2; ++i) {  // the luma's sign does not reach alpha
    EXPECT_EQ(rgba8.at(0, i).c[3], 255);
    EXPECT_EQ(vuya8.at(0, i).c[3], 254);
    // The ARGB layouts hold alpha in channel 0, the others in channel 3. This format counts up to
    // 32768, so 65280 halves to 32640, while 65535 rounds up to 32768 below.
    EXPECT_EQ(argb16.at(0, i).c[0], 32640);
    EXPECT_EQ(argbF.at(0, i).c[0], 65280.0f / 65535.0f);
    EXPECT_NEAR(argbF.at(0, i).c[0], 0.99611f, 0.000005f);
    EXPECT_EQ(vuyaF.at(0, i).c[3], 65280.0f / 65535.0f);
    // 0x3BF8 is 0.99609375, the half-precision value nearest to 65280 / 65535.
    EXPECT_EQ(half.at(0, i).c[3], 0x3BF8);
    EXPECT_EQ(yccOut.at(0, i).alphaSign, 32640);
  }
  EXPECT_EQ(rgba8.at(0, 2).c[3], 255);
  EXPECT_EQ(vuya8.at(0, 2).c[3], 255);
  EXPECT_EQ(argb16.at(0, 2).c[0], 32768);
  EXPECT_EQ(argbF.at(0, 2).c[0], 1.0f);
  EXPECT_EQ(yccOut.at(0, 2).alphaSign, 0x7FFF);
}

// A negative luma decodes to black, so the YCC member writes luma 0 without a sign.
TEST(LightOnly, YccMemberNeverWritesANegativeLuma) {
  const auto out = run<YccPixel>(applyLightOnlyKernel_Ycc, {ycc(-30000, 0, 0, 100)},
                                 bufferParam(identityCurve()), bytesParam(NoiseComposeSettings{}));
  // The extra parentheses are required: the macro would otherwise split the braced initialiser at
  // its commas. The alpha word 100 comes through unchanged.
  EXPECT_EQ(out.at(0, 0), (YccPixel{0, 100, 0, 0}));
}

// A block of another size reads as zeros: the enhancements are off.
TEST(LightOnly, WrongSizeSettingsTurnGradingOff) {
  struct Longer {
    NoiseComposeSettings s;
    std::int32_t extra;
  };
  // The settings and the inverting curve would visibly change the pixel if any part of a
  // wrong-sized block were used. The longer block begins with a complete, valid settings struct,
  // so accepting any block that is merely large enough would fail here.
  const NoiseComposeSettings on = grading(64, 64, 1.5f, 1.5f);
  const YccPixel grey = ycc(30000, 500, -400, 0x7FFF);
  const std::vector<std::int32_t> curve = invertingCurve();
  for (const xKernelParam& block : {bytesParam(Longer{on, 0}), bytesParam(std::int32_t{64})}) {
    const auto out = run<YccPixel>(applyLightOnlyKernel_Ycc, {grey}, bufferParam(curve), block);
    // The expected pixel is the plain decoding encoded again, with neither gain nor curve.
    EXPECT_EQ(out.at(0, 0), pk::YccEncodeStore::store(rgbOf(grey), channelsOf(grey).a));
  }
}

// Columns are written only where both images have them, rows only where both exist.
TEST(LightOnly, StaysInsideBothImages) {
  HostImage<YccPixel> source(8, 1);
  source.fill(ycc(1000, 0, 0, 0));
  HostImage<pk::HostPixel<std::uint8_t>> target(4, 3);
  const std::vector<std::int32_t> curve = identityCurve();
  // The run covers 2 rows and 8 columns, but the images share only row 0 and columns 0 to 3. Row 1
  // exists in the target without a source row, so it must keep its initial contents.
  runBody(
      applyLightOnlyKernel_Rgba8,
      {inImage(source), outImage(target), bufferParam(curve), bytesParam(NoiseComposeSettings{})},
      2, 8);
  for (std::int32_t c = 0; c < 4; ++c) {
    EXPECT_FALSE(target.untouched(0, c)) << c;
    EXPECT_TRUE(target.untouched(1, c)) << c;
  }
}

}  // namespace
}  // namespace mz::kernels
