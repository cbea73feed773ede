// Copyright Quorvane. All rights reserved.
// The halation and bloom kernels against double-precision references of their formulas on
// chosen pixels, and the edge cases of their borders, flags and shaping.
#include "kernels/grain/halation_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernels/grain/rgb16_pixel.h"
#include "support/kernel_harness.h"

namespace hx::kernels {
namespace {

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;

using Image = HostImage<Rgba16Pixel>;

// The casts keep the low 16 bits, so arguments must lie in 0..65535; 65536 would become 0.
Rgba16Pixel px(int r, int g, int b, int a = 65535) {
  return Rgba16Pixel{{static_cast<std::uint16_t>(r), static_cast<std::uint16_t>(g),
                      static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(a)}};
}

double clamp16(double v) { return std::clamp(v, 0.0, 65535.0); }

// --- Half-resolution input --------------------------------------------------------------

TEST(HalationInput, IsTheThreeByThreeMeanAtEverySecondPixel) {
  Image source(7, 5);
  for (int r = 0; r < 5; ++r) {
    // Each word has its own gradient, so mixed-up channels or axes change the result. The largest
    // value, 4 x 9000 + 6 x 700 = 40200, still fits 16 bits.
    for (int c = 0; c < 7; ++c) source.at(r, c) = px(r * 9000 + c * 700, c * 37, 65535 - r * 11, c * 1000);
  }
  Image half(3, 2);
  // The range has three rows while the output holds two, so its last row has no pixel to write.
  runBody(halationInputDownsampleKernel, {inImage(source), outImage(half)}, 3, 3);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 4; ++k) {
        double sum = 0;
        // Positions past the border are clamped, which counts border pixels twice: output (0, 0)
        // takes row 0 and column 0 two times each, and the divisor stays 9.
        const int cy = std::min(2 * j, 4);
        for (int r : {std::max(cy - 1, 0), cy, std::min(2 * j + 1, 4)}) {
          for (int c : {std::max(2 * i - 1, 0), 2 * i, std::min(2 * i + 1, 6)}) {
            sum += source.at(r, c).c[k];
          }
        }
        // A whole number divided by 9 never ends in exactly one half, so rounding to nearest has
        // no ties to settle.
        EXPECT_EQ(half.at(j, i).c[k], std::lround(sum / 9.0)) << i << "," << j << " word " << k;
      }
    }
  }
}

// --- Halation light ---------------------------------------------------------------------

double halationReference(const Rgba16Pixel& a, const Rgba16Pixel& b, double strength,
                         double limiter) {
  // The difference is squared below, so its sign is lost and a base darker or brighter than the
  // blur gives the same light.
  const double d = ((b.c[0] - a.c[0]) + (b.c[1] - a.c[1]) + (b.c[2] - a.c[2])) / 3.0 / 65535.0;
  const double m = (b.c[0] + b.c[1] + b.c[2]) / 3.0 / 65535.0;
  // A strength of 128 is a gain of 48. The limiter acts twice in the result: at 300 the brightness
  // exponent is 1 and the extra factor 1.6.
  const double gain = strength * 48.0 / 128.0;
  return clamp16(std::trunc(d * d * 65535.0 * std::pow(m, limiter / 300.0) * gain *
                            (1.0 + limiter / 500.0)));
}

// Runs a light kernel on single-pixel images. The parameters are bound by position, so the
// settings in tail must follow the two inputs and the output.
Rgba16Pixel lightOf(xKernelBody body, const Rgba16Pixel& a, const Rgba16Pixel& b,
                    const std::vector<parallelsdk::xKernelParam>& tail = {}) {
  Image base(1, 1), blurred(1, 1), out(1, 1);
  base.at(0, 0) = a;
  blurred.at(0, 0) = b;
  std::vector<parallelsdk::xKernelParam> params = {inImage(base), inImage(blurred), outImage(out)};
  params.insert(params.end(), tail.begin(), tail.end());
  runBody(body, params, 1, 1);
  return out.at(0, 0);
}

TEST(HalationLight, FollowsTheSquaredDifferenceWeightedByBrightness) {
  struct Case {
    Rgba16Pixel base, blurred;
    float strength, limiter;
  };
  const Case cases[] = {
      {px(20000, 20000, 20000), px(50000, 40000, 30000), 128, 300},
      {px(0, 0, 0), px(65535, 65535, 65535), 128, 1},
      {px(10000, 5000, 0), px(30000, 25000, 20000), 64, 1000},
      {px(30000, 30000, 30000), px(30000, 30000, 30000), 128, 300},  // no difference
      {px(0, 0, 0), px(65535, 65535, 65535), 128, 1000},             // saturates
  };
  for (const Case& c : cases) {
    // The kernel receives the gain with the strength already multiplied in, whereas the reference
    // starts from the strength. The reference has no counterpart for the third field.
    const HalationColorSettings s{c.strength * 48.0f / 128.0f, c.limiter, 0.5f};
    const Rgba16Pixel out = lightOf(halationColorKernel, c.base, c.blurred, {bytesParam(s)});
    EXPECT_NEAR(out.c[0], halationReference(c.base, c.blurred, c.strength, c.limiter), 1.0);
    // This stage puts the light in the red word alone; green and blue are derived from it when the
    // light is applied.
    EXPECT_EQ(out.c[1], 0);
    EXPECT_EQ(out.c[2], 0);
    EXPECT_EQ(out.c[3], 65535);
  }
}

TEST(HalationLight, ABaseAboveOrBelowTheBlurGivesTheSameLight) {
  const HalationColorSettings s{48.0f, 300.0f, 0.0f};
  const Rgba16Pixel blurred = px(40000, 40000, 40000);
  const Rgba16Pixel above = lightOf(halationColorKernel, px(41000, 41000, 41000), blurred,
                                    {bytesParam(s)});
  const Rgba16Pixel below = lightOf(halationColorKernel, px(39000, 39000, 39000), blurred,
                                    {bytesParam(s)});
  // Two zeros would be equal as well, so the light must be seen first. The formula gives about 715
  // for a difference of 1000 on this blur.
  EXPECT_GT(above.c[0], 0);
  EXPECT_EQ(above.c[0], below.c[0]);
}

// A block of another length reads as zero: no light.
TEST(HalationLight, AMisSizedBlockGivesNoLight) {
  // Two floats are shorter than the three of the settings. With a complete block these pixels,
  // black under a white blur, would give saturated light, so 0 can come only from the rejected
  // block.
  const float wrong[2] = {48.0f, 300.0f};
  const Rgba16Pixel out =
      lightOf(halationColorKernel, px(0, 0, 0), px(65535, 65535, 65535), {bytesParam(wrong)});
  EXPECT_EQ(out.c[0], 0);
}

// --- Bloom light ------------------------------------------------------------------------

TEST(BloomLight, OnlyABrighterBlurGivesGreyLight) {
  const BloomColorSettings s{1.5f, 0.0f};
  Image base(9, 9), blurred(9, 9), out(9, 9);
  base.fill(px(30000, 30000, 30000));
  blurred.fill(px(31000, 32000, 33000));
  blurred.at(4, 5) = px(29000, 29000, 29000);  // darker
  runBody(bloomColorKernel, {inImage(base), inImage(blurred), outImage(out), bytesParam(s)}, 9, 9);
  // (4, 4) is inside the fade (fw = fh = 2): the whole light.
  const double light = std::trunc(((std::trunc(1000 * 1.5) + std::trunc(2000 * 1.5) +
                                    std::trunc(3000 * 1.5)) / 3.0));
  // The channels gain 1500, 3000 and 4500, and their mean 3000 goes to all three colour words.
  EXPECT_EQ(out.at(4, 4).c[0], light);
  EXPECT_EQ(out.at(4, 4).c[1], light);
  EXPECT_EQ(out.at(4, 4).c[2], light);
  EXPECT_EQ(out.at(4, 4).c[3], 65535);
  // Column 5 is also inside the fade, so the 0 comes from the darker blur and not from the border.
  EXPECT_EQ(out.at(4, 5).c[0], 0);
}

// fh = max(H / 100, 2): 5 for 540 rows, 2 for 100; the first row and column are 0, the last
// row 1/fh of the light.
TEST(BloomLight, FadesOutAtTheBorder) {
  struct Case {
    int height, row;
    double fade;
  };
  // The expected fade is the smaller of row and height - row, divided by fh and at most 1: row 537
  // of 540 gives 3 / 5. It is 0 at row 0 but not at the last row, which is one step from the
  // height.
  const Case cases[] = {{540, 0, 0.0},       {540, 539, 1.0 / 5}, {540, 537, 3.0 / 5},
                        {540, 270, 1.0},     {100, 99, 1.0 / 2},  {100, 1, 1.0 / 2},
                        {100, 50, 1.0}};
  for (const Case& c : cases) {
    Image base(8, c.height), blurred(8, c.height), out(8, c.height);
    base.fill(px(0, 0, 0));
    blurred.fill(px(30000, 30000, 30000));
    const BloomColorSettings s{1.0f, 0.0f};
    runBody(bloomColorKernel, {inImage(base), inImage(blurred), outImage(out), bytesParam(s)},
            c.height, 8);
    // Column 4 of 8 is far enough from both sides to have the whole light, so just the row fade is
    // measured.
    EXPECT_NEAR(out.at(c.row, 4).c[0], 30000 * c.fade, 1.0) << c.height << " row " << c.row;
    EXPECT_EQ(out.at(c.row, 0).c[0], 0) << "first column";
  }
}

// --- RGB scale --------------------------------------------------------------------------

TEST(Rgb16Scale, ScalesTheColourWordsAndKeepsAlpha) {
  Image image(2, 1);
  image.at(0, 0) = px(1000, 40000, 65535, 1234);
  image.at(0, 1) = px(3, 0, 7, 0);
  const ScaleRGBSettings s{1.5f};
  // The image is both input and output, so each pixel must be read before it is written.
  runBody(rgb16ScaleKernel, {inImage(image), outImage(image), bytesParam(s)}, 1, 2);
  EXPECT_EQ(image.at(0, 0).c[0], 1500);
  EXPECT_EQ(image.at(0, 0).c[1], 60000);
  // 65535 x 1.5 passes the 16-bit range and has to stop at the maximum instead of wrapping round.
  EXPECT_EQ(image.at(0, 0).c[2], 65535);
  EXPECT_EQ(image.at(0, 0).c[3], 1234);
  // Fractions are dropped here: 3 x 1.5 = 4.5 gives 4, and 7 x 1.5 = 10.5 gives 10.
  EXPECT_EQ(image.at(0, 1).c[0], 4);
  EXPECT_EQ(image.at(0, 1).c[2], 10);
}

// --- Apply ------------------------------------------------------------------------------

struct Layers {
  // Half the size of the 8 x 6 frame used by applied. Each layer is uniform, so the sampling
  // position has no influence on the result.
  Image core{4, 3}, glow{4, 3}, bloom{4, 3};
  Layers(const Rgba16Pixel& c, const Rgba16Pixel& g, const Rgba16Pixel& b) {
    core.fill(c);
    glow.fill(g);
    bloom.fill(b);
  }
};

// The fixed 2.0f has no argument in applyReference, which squares the halation shaping outright.
// The trailing zeros are the view mode and offset that the mask view sets.
HalationBloomSettings applySettings(int halation, int bloom, float hue, float saturation,
                                    float bloomPower) {
  return HalationBloomSettings{halation, bloom, hue, saturation, 2.0f, bloomPower, 0, 0};
}

// The frame is input and output at once, and as everything is uniform, one inner pixel stands for
// the whole image.
Rgba16Pixel applied(const Rgba16Pixel& frame, const Layers& l, const HalationBloomSettings& s) {
  Image f(8, 6);
  f.fill(frame);
  runBody(halationBloomApplyKernel,
          {inImage(f), inImage(l.core), inImage(l.glow), inImage(l.bloom), outImage(f),
           bytesParam(s)},
          6, 8);
  return f.at(2, 3);
}

// The reference of the apply on uniform layers: light (h from the larger of core and glow,
// b from bloom), shaped by the frame's darkness and coloured.
Rgba16Pixel applyReference(const Rgba16Pixel& f, double h, double b, int k0, int k1, double u,
                           double t, double bloomPower) {
  const double l = std::clamp((f.c[0] + f.c[1] + f.c[2]) / 3.0 / 65535.0, 0.0, 1.0);
  // The shaping factor is 1 on black, one half at mid grey and 0 on white, so bright frames take
  // up little light.
  const double s = std::cos(l * M_PI) * 0.5 + 0.5;
  double hR = clamp16(h * k0);
  double bl = b * k1;
  if (k0 != 0) hR = std::trunc(hR * s * s);
  // A power of 0 leaves the bloom unshaped, even on a white frame where the factor is 0.
  if (bloomPower != 0) bl = std::trunc(bl * std::pow(s, bloomPower));
  const double g2 = std::trunc(u * (hR / 65535) * (hR / 65535) * 65535);
  // Saturation moves green from the full red light at 0 to the hue term at 1, and that term never
  // exceeds half the red. With hR = 65535 and both settings at 1, green is 32767, an orange.
  const double gH = std::trunc(t * (std::min(g2, std::floor(hR / 2)) - hR) + hR + 0.5);
  // Blue fades toward 0 as the saturation rises, so 0 leaves grey halation and 1 leaves none in
  // blue.
  const double bH = std::trunc(t * (0 - hR) + hR + 0.5);
  return px(static_cast<int>(clamp16(f.c[0] + hR + bl)), static_cast<int>(clamp16(f.c[1] + bl + gH)),
            static_cast<int>(clamp16(f.c[2] + bl + bH)), f.c[3]);
}

TEST(HalationBloomApply, AddsTheShapedColouredLight) {
  struct Case {
    const char* label;
    Rgba16Pixel frame;
    int core, glow, bloom, k0, k1;
    float hue, saturation, bloomPower;
  };
  const Case cases[] = {
      {"black frame, full light", px(0, 0, 0, 777), 40000, 20000, 8000, 1, 1, 0.5f, 1.0f, 1.2f},
      {"white frame, none", px(65535, 65535, 65535), 40000, 20000, 8000, 1, 1, 0.5f, 1.0f, 1.2f},
      {"mid grey", px(32768, 32768, 32768), 30000, 50000, 9000, 1, 1, 1.0f, 0.5f, 1.5f},
      {"hue 0, saturation 1: red only", px(1000, 2000, 3000), 30000, 0, 0, 1, 0, 0.0f, 1.0f, 1.0f},
      {"saturation 0: grey halation", px(1000, 2000, 3000), 30000, 0, 0, 1, 0, 1.0f, 0.0f, 1.0f},
      {"strong halation turns orange", px(0, 0, 0), 65535, 0, 0, 1, 0, 1.0f, 1.0f, 1.0f},
      {"bloom unshaped", px(20000, 20000, 20000), 0, 0, 9000, 0, 1, 0.0f, 0.0f, 0.0f},
      {"both flags off", px(20000, 20000, 20000), 40000, 40000, 9000, 0, 0, 0.5f, 1.0f, 1.2f},
      {"saturates", px(60000, 60000, 60000, 1), 65535, 65535, 65535, 1, 1, 1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const Layers l(px(c.core, 0, 0), px(c.glow, 0, 0), px(c.bloom, c.bloom, c.bloom));
    const Rgba16Pixel out =
        applied(c.frame, l, applySettings(c.k0, c.k1, c.hue, c.saturation, c.bloomPower));
    // Core and glow do not add up: the larger one counts, so 30000 and 50000 act as 50000.
    const Rgba16Pixel want = applyReference(c.frame, std::max(c.core, c.glow), c.bloom, c.k0,
                                            c.k1, c.hue, c.saturation, c.bloomPower);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(out.c[k], want.c[k], 1.0) << c.label << " word " << k;
  }
}

// The layers are sampled by an unweighted 2x2 mean from (x div 2, y div 2), clamped to the
// layer: an odd frame's last column samples the last layer column with itself.
TEST(HalationBloomApply, SamplesEachLayerByTwoByTwoMeans) {
  Image frame(5, 2), core(2, 1), glow(2, 1), bloom(2, 1);
  frame.fill(px(0, 0, 0, 9));
  core.fill(px(0, 0, 0));
  glow.fill(px(0, 0, 0));
  bloom.at(0, 0) = px(4000, 4000, 4000);
  bloom.at(0, 1) = px(1000, 1000, 1000);
  // With halation off and bloom power 0 the output on a black frame is the sampled bloom itself.
  const HalationBloomSettings s = applySettings(0, 1, 0, 0, 0.0f);
  runBody(halationBloomApplyKernel,
          {inImage(frame), inImage(core), inImage(glow), inImage(bloom), outImage(frame),
           bytesParam(s)},
          2, 5);
  // Columns 0 and 1 average both layer pixels, (4000 + 1000) / 2 = 2500. Columns 2 and 3 start at
  // layer column 1, whose right neighbour is clamped to itself; column 4 would start at 2 and is
  // clamped to 1. The single layer row is likewise paired with itself.
  const int want[5] = {2500, 2500, 1000, 1000, 1000};
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(frame.at(1, x).c[0], want[x]) << x;
    EXPECT_EQ(frame.at(1, x).c[3], 9) << "alpha";
  }
}

}  // namespace
}  // namespace hx::kernels
