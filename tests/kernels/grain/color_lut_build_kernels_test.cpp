// Copyright Quorvane. All rights reserved.
#include "kernels/grain/color_lut_build_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "kernels/grain/color_lut_args.h"
#include "kernels/grain/color_lut_build_pixels.h"
#include "kernels/ycc_codec.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

using qv::test::bytesParam;
using qv::test::inBuffer;
using qv::test::outBuffer;
using qv::test::runBody;

// What no body writes into a cube entry.
constexpr float kUnwritten = -1.0f;

// The grading stages work in 16-bit HSL (10922 hue steps to a sixth of a turn, so one hue
// step moves a channel by up to six 16-bit steps) and quantise R, G and B to the 43984
// luma levels of the tone curve, twice; a grade that changes nothing comes back within
// this many 16-bit steps of its input taken twice through the YCC working format.
constexpr double kGradeSteps = 32.0;

ColorLutSettings neutralSettings(std::int32_t n) {
  ColorLutSettings s{};
  s.curveSplit1 = 256;
  s.curveSplit2 = 256;
  s.size = n;
  s.mix = 128;
  for (int c = 0; c < 3; ++c) {
    s.whiteBalanceGain[c] = 1.0f;
    s.inputLutScale[c] = 1.0f;
  }
  s.unity = 1.0f;
  return s;
}

// One launch of the body over a cube of n points with table sets of zeros (a grade that
// changes nothing) and no input LUT.
struct CubeBuild {
  explicit CubeBuild(std::int32_t n) : settings(neutralSettings(n)) {}

  ColorLutSettings settings;
  std::vector<std::int32_t> set1 = std::vector<std::int32_t>(kGradingSetEntries, 0);
  std::vector<std::int32_t> set2 = std::vector<std::int32_t>(kGradingSetEntries, 0);
  std::vector<float> inputLut = std::vector<float>(1, 0.0f);  // the placeholder of no LUT
  std::vector<float> cube;

  static void fillPlane(std::vector<std::int32_t>& set, GradingPlane plane, std::int32_t v) {
    std::fill_n(set.begin() + plane * kGradingPlaneEntries, kGradingPlaneEntries, v);
  }

  void run(const parallelsdk::xKernelParam& block) {
    const std::int32_t n = settings.size;
    cube.assign(static_cast<std::size_t>(n) * n * n * 3, kUnwritten);
    runBody(colorLutBuildKernel,
            {block, inBuffer(set1), inBuffer(set2), inBuffer(inputLut), outBuffer(cube)}, n,
            n * n);
  }
  void run() { run(bytesParam(settings)); }

  std::int32_t n() const { return settings.size; }
  const float* at(int r, int g, int b) const { return &cube[3 * (r + n() * (g + n() * b))]; }
};

namespace pk = parallelsdk::kernels;

// Grid index i of n as the cube build sees it in 16 bits.
std::int32_t grid16(int i, int n) {
  return static_cast<std::int32_t>(static_cast<float>(i) / static_cast<float>(n - 1) * 65535.0f);
}

pk::Rgb16 clamp16(pk::Rgb16 v) {
  return {pk::clampToFull16(v.r), pk::clampToFull16(v.g), pk::clampToFull16(v.b)};
}

// 16-bit RGB through the YCC working format and back, as each grading stage takes it.
pk::Rgb16 yccRoundTrip(pk::Rgb16 v) { return pk::decodeYcc(pk::encodeYcc(v.r, v.g, v.b, 0)); }
pk::Rgb16 twoStages(pk::Rgb16 v) { return yccRoundTrip(yccRoundTrip(clamp16(v))); }

// Every entry of the cube within `steps` of expected(r, g, b).
void expectCube(const CubeBuild& build, const std::function<pk::Rgb16(int, int, int)>& expected,
                double steps) {
  const int n = build.n();
  int failures = 0;
  for (int b = 0; b < n; ++b) {
    for (int g = 0; g < n; ++g) {
      for (int r = 0; r < n; ++r) {
        const pk::Rgb16 want = expected(r, g, b);
        const float* e = build.at(r, g, b);
        const std::int32_t w[3] = {want.r, want.g, want.b};
        for (int c = 0; c < 3; ++c) {
          if (std::abs(e[c] * 65535.0 - w[c]) > steps && failures++ < 5) {
            ADD_FAILURE() << "point (" << r << ", " << g << ", " << b << ") channel " << c
                          << ": " << e[c] * 65535.0 << ", expected " << w[c];
          }
        }
      }
    }
  }
}

TEST(ColorLutBuild, NeutralGradeGivesTheGridThroughTheWorkingFormat) {
  for (const int n : {2, 17, 65}) {
    SCOPED_TRACE(n);
    CubeBuild build(n);
    build.run();
    expectCube(
        build,
        [n](int r, int g, int b) { return twoStages({grid16(r, n), grid16(g, n), grid16(b, n)}); },
        kGradeSteps);
  }
}

// Mix 0 writes the ungraded value: the grid value after gamma, white balance and exposure,
// truncated to 16 bits, limited to 0..1, whatever the tables say.
TEST(ColorLutBuild, MixZeroWritesTheUngradedValue) {
  CubeBuild build(9);
  for (auto* set : {&build.set1, &build.set2}) {
    CubeBuild::fillPlane(*set, kToneCurvePlane, 3000);
    CubeBuild::fillPlane(*set, kRedToningPlane, 2000);
    CubeBuild::fillPlane(*set, kHueShiftPlane, 5000);
    CubeBuild::fillPlane(*set, kLightnessPlane, 9000);
  }
  build.settings.mix = 0;
  build.settings.gamma = 50;
  build.settings.whiteBalanceOn = 1;
  const float gains[3] = {1.25f, 1.0f, 0.75f};
  for (int c = 0; c < 3; ++c) build.settings.whiteBalanceGain[c] = gains[c];
  build.settings.exposure = 100;
  build.run();

  const float e = std::exp(0.5f);
  const float exposure = std::exp2(0.5f);
  for (int b = 0; b < 9; ++b) {
    for (int g = 0; g < 9; ++g) {
      for (int r = 0; r < 9; ++r) {
        const int index[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
          const float v = std::pow(static_cast<float>(index[c]) / 8.0f, e) * gains[c] * exposure;
          const double want = std::min(std::trunc(v * 65535.0f), 65535.0f) / 65535.0;
          ASSERT_NEAR(build.at(r, g, b)[c], want, 1e-6) << r << " " << g << " " << b << " " << c;
        }
      }
    }
  }
}

TEST(ColorLutBuild, ExposurePastFullScaleIsLimitedToFullScale) {
  CubeBuild build(9);
  build.settings.exposure = 300;  // 2^1.5: most of the cube lies past full scale
  CubeBuild::fillPlane(build.set1, kLightnessPlane, 16000);  // steered by the unlimited values
  build.run();
  const auto exposed = [](int i) {
    return static_cast<std::int32_t>(static_cast<float>(i) / 8.0f * std::exp2(1.5f) * 65535.0f);
  };
  for (const float v : build.cube) {
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  // Grey points stay grey, and the grade's lightness depends on saturation only: past full
  // scale every grey is white.
  for (int i = 3; i < 9; ++i) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(build.at(i, i, i)[c], 1.0f, kGradeSteps / 65535.0);
  }
  // Without the lightness curve the exposed cube is the exposed grid, limited.
  CubeBuild::fillPlane(build.set1, kLightnessPlane, 0);
  build.run();
  expectCube(build, [&](int r, int g, int b) { return twoStages({exposed(r), exposed(g), exposed(b)}); },
             kGradeSteps);
}

// A one-dimensional input LUT of two entries per channel (lower, upper) over [0, 1].
std::vector<float> twoEntryLut(const float lower[3], const float upper[3]) {
  return {lower[0], lower[1], lower[2], upper[0], upper[1], upper[2]};
}

// Lightness (max + min) / 2 at 65535 with max above min: no headroom, full saturation.
TEST(ColorLutBuild, LightnessAtFullScaleIsFullySaturated) {
  CubeBuild build(2);
  const float lower[3] = {0.0f, 0.0f, 61070.5f / 65535.0f};
  const float upper[3] = {70000.5f / 65535.0f, 65535.5f / 65535.0f, 0.0f};
  build.inputLut = twoEntryLut(lower, upper);
  build.settings.inputLut1DSize = 2;
  build.run();
  // Point (1, 1, 0) is (70000, 65535, 61070) before grading.
  const pk::Rgb16 want = twoStages({70000, 65535, 61070});
  EXPECT_NEAR(build.at(1, 1, 0)[0] * 65535.0, want.r, kGradeSteps);
  EXPECT_NEAR(build.at(1, 1, 0)[1] * 65535.0, want.g, kGradeSteps);
  EXPECT_NEAR(build.at(1, 1, 0)[2] * 65535.0, want.b, kGradeSteps);
}

TEST(ColorLutBuild, OneDimensionalInputLutInterpolatesEachChannel) {
  struct Case {
    const char* name;
    float minimum;
    float scale;
    std::function<float(float)> lut;  // the LUT's value of an input channel, independently
  };
  const float ones[3] = {1.0f, 1.0f, 1.0f};
  const float zeros[3] = {0.0f, 0.0f, 0.0f};
  const Case cases[] = {
      {"inverting", 0.0f, 1.0f, [](float v) { return 1.0f - v; }},
      {"domain 0.5..1", 0.5f, 2.0f, [](float v) { return 1.0f - std::clamp((v - 0.5f) * 2.0f, 0.0f, 1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CubeBuild build(5);
    build.inputLut = twoEntryLut(ones, zeros);
    build.settings.inputLut1DSize = 2;
    for (int a = 0; a < 3; ++a) {
      build.settings.inputLutMin[a] = c.minimum;
      build.settings.inputLutScale[a] = c.scale;
    }
    build.run();
    const auto q = [&](int i) {
      return static_cast<std::int32_t>(c.lut(static_cast<float>(i) / 4.0f) * 65535.0f);
    };
    expectCube(build, [&](int r, int g, int b) { return twoStages({q(r), q(g), q(b)}); },
               kGradeSteps);
  }
}

// A 3-point cube LUT of the linear map (r, g, b) -> (g, b, r), which tetrahedral
// interpolation reproduces between its points.
TEST(ColorLutBuild, ThreeDimensionalInputLutIsSampledBetweenItsPoints) {
  CubeBuild build(5);
  build.inputLut.clear();
  for (int b = 0; b < 3; ++b) {
    for (int g = 0; g < 3; ++g) {
      for (int r = 0; r < 3; ++r) {
        build.inputLut.insert(build.inputLut.end(), {g / 2.0f, b / 2.0f, r / 2.0f});
      }
    }
  }
  build.settings.inputLut3DSize = 3;
  build.run();
  expectCube(build, [](int r, int g, int b) { return twoStages({grid16(g, 5), grid16(b, 5), grid16(r, 5)}); },
             kGradeSteps);
}

// Entries that are not numbers, infinite or far past any range reach no undefined
// conversion: NaN (also the NaN of an infinity interpolated against itself) counts as 0,
// values past the 32-bit range as its limits, which the tone curve takes as 0 and full scale.
TEST(ColorLutBuild, NonFiniteAndHugeInputEntriesSaturate) {
  CubeBuild build(2);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float lower[3] = {nan, 1e30f, -1e30f};
  const float upper[3] = {inf, 1e30f, 3e38f};
  build.inputLut = twoEntryLut(lower, upper);
  build.settings.inputLut1DSize = 2;
  build.run();
  const pk::Rgb16 green = twoStages({0, 65535, 0});
  const pk::Rgb16 cyan = twoStages({0, 65535, 65535});
  const float* low = build.at(0, 0, 0);
  const float* high = build.at(1, 1, 1);
  EXPECT_NEAR(low[0] * 65535.0, green.r, kGradeSteps);
  EXPECT_NEAR(low[1] * 65535.0, green.g, kGradeSteps);
  EXPECT_NEAR(low[2] * 65535.0, green.b, kGradeSteps);
  EXPECT_NEAR(high[0] * 65535.0, cyan.r, kGradeSteps);
  EXPECT_NEAR(high[1] * 65535.0, cyan.g, kGradeSteps);
  EXPECT_NEAR(high[2] * 65535.0, cyan.b, kGradeSteps);
}

// Tone offsets move R, G and B by the curve split's share (split 512: a tenth of the luma
// range brightens every channel by a tenth of full scale) and luma by the rest (split 0:
// luma rises by a tenth of its range, at most to white).
TEST(ColorLutBuild, ToneCurveActsOnChannelsOrLumaBySplit) {
  const auto onChannels = [](int r, int g, int b) {
    const auto up = [](int i) { return pk::clampToFull16(grid16(i, 5) + 6553); };
    return twoStages({up(r), up(g), up(b)});
  };
  const auto onLuma = [](int r, int g, int b) {
    const pk::Ycc4i v = pk::unpackYcc(pk::encodeYcc(grid16(r, 5), grid16(g, 5), grid16(b, 5), 0));
    return yccRoundTrip(pk::decodeYcc(std::min(v.y + 4398, kLumaMax), v.cr, v.cb));
  };
  for (const auto& [split, expected] :
       {std::pair<std::int32_t, std::function<pk::Rgb16(int, int, int)>>{512, onChannels},
        {0, onLuma}}) {
    SCOPED_TRACE(split);
    CubeBuild build(5);
    CubeBuild::fillPlane(build.set1, kToneCurvePlane, 4398);
    build.settings.curveSplit1 = split;
    build.run();
    expectCube(build, expected, kGradeSteps);
  }
}

// A saturation entry of -8192 takes the factor to 0: every point becomes the grey of its
// HSL lightness.
TEST(ColorLutBuild, SaturationTableScalesSaturation) {
  CubeBuild build(5);
  CubeBuild::fillPlane(build.set1, kSaturationPlane, -8192);
  build.run();
  expectCube(build,
             [](int r, int g, int b) {
               const std::int32_t v[3] = {grid16(r, 5), grid16(g, 5), grid16(b, 5)};
               const std::int32_t l = (*std::max_element(v, v + 3) + *std::min_element(v, v + 3)) / 2;
               return twoStages({l, l, l});
             },
             kGradeSteps);
}

// In monochrome grading the first stage's chroma is its toning tables' value at the luma.
TEST(ColorLutBuild, MonochromeTakesTheToningColourAtTheLuma) {
  CubeBuild build(5);
  build.settings.monochrome = 1;
  build.settings.curveSplit1 = 0;
  build.settings.curveSplit2 = 0;
  CubeBuild::fillPlane(build.set1, kRedToningPlane, 1000);
  CubeBuild::fillPlane(build.set1, kBlueToningPlane, -500);
  build.run();
  expectCube(build,
             [](int r, int g, int b) {
               const pk::YccPixel p = pk::encodeYcc(grid16(r, 5), grid16(g, 5), grid16(b, 5), 0);
               return yccRoundTrip(pk::decodeYcc(p.luma, 1000, -500));
             },
             kGradeSteps);
}

TEST(ColorLutBuild, WritesNothingForLaunchesItCannotServe) {
  struct Case {
    const char* name;
    std::function<void(CubeBuild&)> spoil;
    bool wrongBlock;
  };
  const Case cases[] = {
      {"cube size 1", [](CubeBuild& b) { b.settings.size = 1; }, false},
      {"settings block of another size", [](CubeBuild&) {}, true},
      {"short first table set", [](CubeBuild& b) { b.set1.resize(kGradingSetEntries - 1); }, false},
      {"short second table set", [](CubeBuild& b) { b.set2.clear(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CubeBuild build(3);
    c.spoil(build);
    if (c.wrongBlock) {
      build.run(bytesParam(std::int32_t{3}));
    } else {
      build.run();
    }
    for (const float v : build.cube) ASSERT_EQ(v, kUnwritten);
  }
  // An output buffer shorter than the cube.
  CubeBuild build(3);
  build.cube.assign(3 * 26, kUnwritten);
  runBody(colorLutBuildKernel,
          {bytesParam(build.settings), inBuffer(build.set1), inBuffer(build.set2),
           inBuffer(build.inputLut), outBuffer(build.cube)},
          3, 9);
  for (const float v : build.cube) ASSERT_EQ(v, kUnwritten);
}

// An input LUT whose table is shorter than its size asks is left out.
TEST(ColorLutBuild, ShortInputLutTablesAreLeftOut) {
  for (const bool threeD : {false, true}) {
    SCOPED_TRACE(threeD);
    CubeBuild build(3);
    build.inputLut.assign(3 * 7, 0.5f);  // 7 entries: 2 of 9, not 3^3
    (threeD ? build.settings.inputLut3DSize : build.settings.inputLut1DSize) = threeD ? 3 : 9;
    build.run();
    expectCube(build, [](int r, int g, int b) { return twoStages({grid16(r, 3), grid16(g, 3), grid16(b, 3)}); },
               kGradeSteps);
  }
}

TEST(ColorLutBuild, Hsl16Conversion) {
  struct Case {
    std::int32_t r, g, b;
    Hsl16 want;
  };
  const Case cases[] = {
      {1000, 1000, 1000, {0, 0, 1000}},
      {65535, 0, 0, {0, 65535, 32767}},          // 65537 limited
      {40000, 20000, 10000, {3640, 39321, 25000}},
      {40000, 10000, 20000, {61895, 39321, 25000}},  // red maximum, green below blue
      {10000, 40000, 20000, {25485, 39321, 25000}},
      {10000, 20000, 40000, {40050, 39321, 25000}},
      {20000, 10000, 40000, {47330, 39321, 25000}},
      {60000, 50000, 40000, {5461, 42186, 50000}},
      {1, 0, 0, {0, 0, 0}},  // max + min of 1: no saturation
      {0, 1, 0, {21845, 0, 0}},
      // Lightness at or past full scale leaves no headroom: full saturation.
      {70000, 65535, 61070, {5461, 65535, 65535}},
      {100000, 90000, 80000, {5461, 65535, 90000}},
      // Differences whose products need more than 32 bits.
      {2147483647, 0, 1073741824, {60074, 65535, 1073741823}},
      {-2147483647 - 1, 2147483647, 0, {27306, 65535, -1}},
  };
  for (const Case& c : cases) {
    const Hsl16 got = hsl16Convert(c.r, c.g, c.b);
    EXPECT_EQ(got.h, c.want.h) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(got.s, c.want.s) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(got.l, c.want.l) << c.r << " " << c.g << " " << c.b;
  }
}

// A hue moved past a full turn wraps once: 70000 to 4465, -100 to 65435.
TEST(ColorLutBuild, ShiftedHueWrapsOnce) {
  struct Case {
    std::int32_t h, shift, offset;
  };
  const Case cases[] = {{60000, 7031, 0}, {100, -141, 0}, {30000, 0, 100}, {65535, 0, 0}};
  for (const Case& c : cases) {
    double want = c.h + c.shift * 1.4222006 + c.offset * 31.999512;
    if (want > 65535.0) want -= 65535.0;
    if (want < 0.0) want += 65535.0;
    EXPECT_NEAR(shiftedHue(c.h, c.shift, c.offset), want, 0.01) << c.h << " " << c.shift;
  }
}

}  // namespace
}  // namespace hx::kernels
