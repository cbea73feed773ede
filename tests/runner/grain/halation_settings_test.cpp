// Copyright Quorvane. All rights reserved.
// The halation and bloom settings blocks, the blur radii and the box-blur driver's plan,
// field by field from the record values, and the size of the shared transposed scratch.
#include "runner/grain/halation_settings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace filter::hx {
namespace {

using namespace ::hx;

// The preview mode and split offset are set away from 0 so that the tests can tell a block that
// takes them from the record from one that leaves them at 0. Several values are round parts of a
// scale: hue 64 of 128 gives 0.5, saturation 96 of 128 gives 0.75.
GrainRecord lights() {
  GrainRecord p;
  p[kFieldHalationOn] = 1;
  p[kFieldHalationStrength] = 100;
  p[kFieldHalationLimiter] = 300;
  p[kFieldHalationHue] = 64;
  p[kFieldHalationSaturation] = 96;
  p[kFieldHalationSpread] = 64;
  p[kFieldHalationGlow] = 40;
  p[kFieldBloomOn] = 1;
  p[kFieldBloomStrength] = 50;
  p[kFieldBloomLimiter] = 200;
  p[kFieldBloomSpread] = 30;
  p[kFieldBloomSmoothness] = 30;
  p[kFieldPreviewMode] = 2;
  p[kFieldSplitOffset] = -40;
  return p;
}

TEST(HalationSettings, LightBlocksFollowTheRecord) {
  GrainRecord p = lights();
  const HalationColorSettings h = halationColorSettings(p);
  EXPECT_FLOAT_EQ(h.gain, 100 * 48 / 128.0f);
  EXPECT_FLOAT_EQ(h.limiter, 300.0f);
  EXPECT_FLOAT_EQ(h.hue, 0.5f);
  EXPECT_FLOAT_EQ(glowScaleSettings(p).factor, 0.6f);
  BloomColorSettings b = bloomColorSettings(p);
  // Strength 50 gives 1.5, and smoothness 30 raises it by (30 + 20) / 20 = 2.5, so the gain is
  // 3.75. At smoothness 0 the factor is exactly 1.
  EXPECT_FLOAT_EQ(b.gain, 1.5f * 2.5f);
  EXPECT_FLOAT_EQ(b.limiter, 0.5f);
  // Little smoothing does not lower the gain: max(1, (s + 20) / 20).
  p[kFieldBloomSmoothness] = 0;
  EXPECT_FLOAT_EQ(bloomColorSettings(p).gain, 1.5f);
}

TEST(HalationSettings, TheApplyAddsEveryActiveLight) {
  GrainRecord p = lights();
  HalationBloomSettings s = halationBloomApplySettings(p);
  EXPECT_EQ(s.halation, 1);
  EXPECT_EQ(s.bloom, 1);
  EXPECT_FLOAT_EQ(s.hue, 0.5f);
  EXPECT_FLOAT_EQ(s.saturation, 0.75f);
  EXPECT_FLOAT_EQ(s.halationPower, 2.0f);
  // The bloom power is a power of two whose exponent follows the bloom limiter: 200 gives 2^0.5,
  // and the limiter of 0 set further down gives 2^0 = 1.
  EXPECT_NEAR(s.bloomPower, std::pow(2.0, 0.5), 1e-6);
  // The record holds 2 and -40 here, but the apply block leaves both at 0. Only the mask block
  // passes them on.
  EXPECT_EQ(s.previewMode, 0);
  EXPECT_EQ(s.splitOffset, 0);
  // Add Halation on with Strength 0: only the bloom is added.
  p[kFieldHalationStrength] = 0;
  p[kFieldBloomLimiter] = 0;
  s = halationBloomApplySettings(p);
  EXPECT_EQ(s.halation, 0);
  EXPECT_EQ(s.bloom, 1);
  EXPECT_FLOAT_EQ(s.bloomPower, 1.0f);
  p[kFieldBloomOn] = 0;
  EXPECT_EQ(halationBloomApplySettings(p).bloom, 0);
}

// A mask view counts as requested when a light is on with its Show Mask set, whatever its
// strength. Which lights it then shows also depends on the strength, so a request can end with
// both flags at 0. The bloom strength stays at the 50 of lights() in each row.
TEST(HalationSettings, TheMaskShowsActiveLightsWhoseShowMaskIsOn) {
  struct Case {
    int halationOn, halationStrength, halationMask, bloomOn, bloomMask;
    bool requested;
    int halation, bloom;
  };
  const Case cases[] = {
      {1, 100, 1, 1, 0, true, 1, 0},  {1, 100, 0, 1, 1, true, 0, 1},
      {1, 0, 1, 0, 0, true, 0, 0},    // Show Mask of a light with Strength 0: black
      {0, 100, 1, 0, 1, false, 0, 0}, // Show Mask without Add: nothing requested
      {1, 100, 1, 1, 1, true, 1, 1},
  };
  for (const Case& c : cases) {
    GrainRecord p = lights();
    p[kFieldHalationOn] = c.halationOn;
    p[kFieldHalationStrength] = c.halationStrength;
    p[kFieldHalationShowMask] = c.halationMask;
    p[kFieldBloomOn] = c.bloomOn;
    p[kFieldBloomShowMask] = c.bloomMask;
    EXPECT_EQ(maskViewRequested(p), c.requested);
    const HalationBloomSettings s = halationBloomMaskSettings(p);
    EXPECT_EQ(s.halation, c.halation);
    EXPECT_EQ(s.bloom, c.bloom);
    EXPECT_EQ(s.previewMode, 2);
    EXPECT_EQ(s.splitOffset, -40);
  }
}

TEST(HalationSettings, BlurRadiiFollowTheSpreads) {
  GrainRecord p = lights();
  const LightBlurRadii r = lightBlurRadii(p);
  EXPECT_FLOAT_EQ(r.halationSource, 32.0f);
  EXPECT_FLOAT_EQ(r.halationColor, 16.0f);  // 20 x sqrt(0.64)
  EXPECT_FLOAT_EQ(r.halationGlow, 64.0f);
  EXPECT_FLOAT_EQ(r.bloomSource, 15.0f);
  EXPECT_FLOAT_EQ(r.bloomSmoothing, 60.0f);
  p[kFieldHalationSpread] = 0;
  EXPECT_FLOAT_EQ(lightBlurRadii(p).halationColor, 0.0f);
  EXPECT_FLOAT_EQ(gradedSofteningRadius(30), 1.5f);
}

// The launch radius is the radius divided by 0.8, 0.9 or 1 for one, two or three pairs, times 4 /
// 15. With scaling on, the radius is first multiplied by width / 1920: 10 at width 960 becomes 5,
// and at 3840 it becomes 20. The unscaled rows ignore their width.
TEST(BoxBlurDriver, PlansScaleByWidthAndSpreadOverThePairs) {
  struct Case {
    double radius;
    int pairs;
    bool scale;
    int width;
    double launchRadius;
  };
  const Case cases[] = {
      {10, 1, false, 960, 10 / 0.8 * 4 / 15},
      {10, 2, false, 960, 10 / 0.9 * 4 / 15},
      {10, 3, false, 960, 10.0 * 4 / 15},
      {10, 2, true, 960, 5 / 0.9 * 4 / 15},
      {10, 3, true, 3840, 20.0 * 4 / 15},
  };
  for (const Case& c : cases) {
    const auto plan = boxBlurPlan(c.radius, c.pairs, c.scale, c.width);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->pairs, c.pairs);
    EXPECT_NEAR(plan->launchRadius, c.launchRadius, 1e-5);
    const BoxBlurSettings s = boxBlurLaunchSettings(*plan, 123);
    EXPECT_EQ(s.radius, plan->launchRadius);
    EXPECT_EQ(s.rowLength, 123);
  }
  // Only one to three pairs have a plan, so callers must check the optional before they read it.
  EXPECT_FALSE(boxBlurPlan(10, 0, false, 960).has_value());
  EXPECT_FALSE(boxBlurPlan(10, 4, false, 960).has_value());
}

// One scratch of the graded frame's transposed size serves every blur of the run: a UHD
// frame needs its own 66 MB, not max(W, H) squared pixels of 16 bytes (236 MB).
TEST(BoxBlurDriver, TheSharedScratchHoldsEveryTransposedImageOfTheRun) {
  // The last size is odd in both directions, so halving it rounds down to 360 x 641 and its row
  // lengths are no multiple of 64 bytes.
  for (const auto& [w, h] : {std::pair{3840, 2160}, std::pair{1920, 1080}, std::pair{721, 1283}}) {
    const std::int64_t bytes = blurScratchBytes(w, h);
    parallelsdk::xImageDesc graded;
    graded.width = w;
    graded.height = h;
    graded.pixelSize = 8;
    graded.pitch = parallelsdk::laidOutPitch(w, 8);
    parallelsdk::xImageDesc layer = graded;
    layer.width = w / 2;
    layer.height = h / 2;
    for (const auto& source : {graded, layer}) {
      const parallelsdk::xImageDesc t = transposedDesc(source);
      EXPECT_EQ(t.width, source.height);
      EXPECT_EQ(t.height, source.width);
      EXPECT_EQ(t.pixelSize, 8);
      EXPECT_LE(static_cast<std::int64_t>(t.pitch) * t.height, bytes) << w << "x" << h;
    }
    // The upper bound leaves at most 64 bytes of row padding for each step along the longer side,
    // which keeps the scratch from growing back to a square.
    EXPECT_LT(bytes, static_cast<std::int64_t>(w) * h * 8 + 64 * std::max(w, h));
  }
  // A transposed UHD row is 2160 x 8 = 17280 bytes, which is 270 x 64, so the size is expected
  // without padding: 66355200 bytes.
  EXPECT_EQ(blurScratchBytes(3840, 2160), std::int64_t{3840} * 2160 * 8);
  EXPECT_EQ(blurScratchBytes(0, 2160), 0);
}

}  // namespace
}  // namespace filter::hx
