// Copyright Quorvane. All rights reserved.
#include "runner/grain/hx_lut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>

#include "runner/grain/lut_key.h"
#include "runner/grain/lut_segments.h"

namespace filter::hx {
namespace {

using ::hx::GradingPlane;
constexpr std::int32_t kLuma = ::hx::kLumaMax;

// A record as the controls write it: B halves of the pairs, B hue, saturation and
// luminance blocks, A colour balance and colour response blocks.
GrainColorParams controlsRecord() {
  GrainColorParams p;
  p.contrast.b = 40;
  p.brightness.b = -30;
  p.blacks.b = 20;
  p.shadows.b = 15;
  p.whites.b = -25;
  p.highlights.b = 10;
  p.balance = {256, 300};
  p.midPoint.b = 12;
  p.hueB = {10, 0, -20, 0, 30, -15, 5, 25, 0};
  p.saturationB = {50, 0, 20, 0, -40, 10, 60, -30, 0};
  p.luminanceB = {-10, 0, 20, 0, 15, -5, 30, 10, 0};
  p.masterHue.b = 100;
  p.masterSaturation.b = 20;
  p.skinProtect.b = 40;
  p.skinWarmth.b = 10;
  p.skinTint.b = -5;
  p.colorBalanceA = {30, 0, -20, 0, 10, 40, -50, 20, 0};
  p.colorResponseA = {5, 0, 15, 0, -10, 20, 0, -5, 0};
  p.shadowBlueYellow.b = -100;
  p.shadowGreenRed.b = 60;
  p.shadowStrength.b = 700;
  p.highlightBlueYellow.b = 80;
  p.highlightGreenRed.b = -40;
  p.highlightStrength.b = 500;
  p.toningMidPoint.b = 30;
  return p;
}

bool allZero(std::span<const std::int32_t> entries) {
  return std::all_of(entries.begin(), entries.end(), [](std::int32_t v) { return v == 0; });
}

std::span<const std::int32_t> segmentOf(HXLUT& lut, LutTable t, GradingPlane plane) {
  return lut.segment(t, plane);
}

constexpr GradingPlane kPlanes[] = {::hx::kToneCurvePlane,  ::hx::kRedToningPlane,
                                    ::hx::kBlueToningPlane, ::hx::kHueShiftPlane,
                                    ::hx::kSaturationPlane, ::hx::kLightnessPlane};

TEST(HXLUT, AllZeroGradeGivesZeroSegments) {
  HXLUT lut;
  lut.reset();
  lut.build(makeLutKey(controlsRecord()));
  ASSERT_FALSE(allZero(lut.tableB));
  lut.build(makeLutKey(GrainColorParams{}));
  EXPECT_TRUE(allZero(lut.tableA));
  EXPECT_TRUE(allZero(lut.tableB));
}

// Table A is built from the halves the controls leave at their defaults: all zero, except
// the luminance curve of monochrome grading, which mixes the colour balance and response
// of the A blocks the controls write (table B's luminance is then a mix of zeros).
TEST(HXLUT, TableAOfAControlsRecordIsZeroButForMonochromeLuminance) {
  for (const std::int32_t monochrome : {0, 1}) {
    SCOPED_TRACE(monochrome);
    GrainColorParams p = controlsRecord();
    p.monochrome = monochrome;
    HXLUT lut;
    lut.reset();
    lut.build(makeLutKey(p));
    for (const GradingPlane plane : kPlanes) {
      const bool luminance = plane == ::hx::kLightnessPlane;
      EXPECT_EQ(allZero(segmentOf(lut, LutTable::A, plane)), !(luminance && monochrome == 1))
          << plane;
      EXPECT_EQ(allZero(segmentOf(lut, LutTable::B, plane)), luminance && monochrome == 1)
          << plane;
    }
  }
}

TEST(HXLUT, BuildKeepsTheTablesOfAnEqualKey) {
  HXLUT lut;
  const HXLUTKey key = makeLutKey(controlsRecord());
  lut.build(key);
  EXPECT_TRUE(lut.tableA.empty()) << "no tables before the first reset";
  EXPECT_FALSE(lutKeyEqual(lut.key, key));

  lut.reset();
  lut.build(key);
  const std::int32_t built = lut.tableB[7];
  lut.tableB[7] = built + 12345;
  lut.build(makeLutKey(controlsRecord()));
  EXPECT_EQ(lut.tableB[7], built + 12345) << "an equal key builds nothing";

  GrainColorParams changed = controlsRecord();
  changed.brightness.b += 1;
  lut.build(makeLutKey(changed));
  EXPECT_NE(lut.tableB[7], built + 12345) << "a changed key builds again";
  EXPECT_TRUE(lutKeyEqual(lut.key, makeLutKey(changed)));
}

// Every colour field the tables read is part of the key; the settings-only fields are not.
TEST(HXLUT, KeyHoldsTheTableFieldsOnly) {
  const HXLUTKey base = makeLutKey(GrainColorParams{});
  const std::function<void(GrainColorParams&)> tableFields[] = {
      [](GrainColorParams& p) { p.contrast.a = 1; },
      [](GrainColorParams& p) { p.midPoint.b = 1; },
      [](GrainColorParams& p) { p.hueA[8] = 1; },
      [](GrainColorParams& p) { p.luminanceB[0] = 1; },
      [](GrainColorParams& p) { p.skinTint.b = 1; },
      [](GrainColorParams& p) { p.hueColorAmount = 1; },
      [](GrainColorParams& p) { p.colorResponseB[7] = 1; },
      [](GrainColorParams& p) { p.sameAsShadows.a = 1; },
      [](GrainColorParams& p) { p.monochrome = 1; },
  };
  for (const auto& change : tableFields) {
    GrainColorParams p;
    change(p);
    EXPECT_FALSE(lutKeyEqual(makeLutKey(p), base));
  }
  GrainColorParams settingsOnly;
  settingsOnly.gamma = 50;
  settingsOnly.exposure = 100;
  settingsOnly.temperature = 2000;
  settingsOnly.lutSize = 33;
  settingsOnly.blendAmount = 64;
  settingsOnly.hueSelectOn = 1;
  EXPECT_TRUE(lutKeyEqual(makeLutKey(settingsOnly), base));
}

// A hue pushed past 360 degrees by the master hue wraps once, by 720: 300 + 90 gives -330,
// where a modulo would give 30.
TEST(HXLUTSegments, HueShiftWrapsBy720) {
  HXLUTKey key;
  key.hueB[4] = 300;         // 120 degrees
  key.hueB[7] = -300;        // 300 degrees
  key.masterHue.b = 256;     // 90 degrees
  const HueControls c = hueShiftControls(lutHalf(key, LutTable::B));
  EXPECT_EQ(c[3], -330);
  EXPECT_EQ(c[0], 90);   // within range: kept
  EXPECT_EQ(c[6], -210);  // (1 - 0) x (-300 + 90)
  std::vector<std::int32_t> segment(kLutSegmentEntries);
  buildHueSegment(c, false, segment);
  // The curve passes through its controls: at 120 degrees 64 x -330.
  EXPECT_NEAR(segment[21845], -330 * 64, 64);
  EXPECT_NEAR(segment[0], 90 * 64, 64);
}

TEST(HXLUTSegments, ToningMidPointMovesTheMiddleKnot) {
  // Full-strength shadows towards red and highlights towards green.
  HXLUTKey key;
  key.shadowGreenRed.b = 256;
  key.shadowStrength.b = 1024;
  key.highlightGreenRed.b = -256;
  key.highlightStrength.b = 1024;
  const std::int32_t shadow = (256 * 22479) >> 7;     // 44958
  const std::int32_t highlight = -((256 * 22472) >> 7);  // -44944
  const std::int32_t mid = (shadow + highlight) >> 1;
  for (const auto& [midPoint, knot] : {std::pair{-128, kLuma / 4}, std::pair{128, 32987}}) {
    SCOPED_TRACE(midPoint);
    key.toningMidPoint.b = midPoint;
    std::vector<std::int32_t> greenRed(kLutSegmentEntries, 7);
    std::vector<std::int32_t> blueYellow(kLutSegmentEntries, 7);
    buildToningSegments(lutHalf(key, LutTable::B), greenRed, blueYellow);
    EXPECT_EQ(greenRed[0], shadow);
    EXPECT_EQ(greenRed[knot], mid);
    EXPECT_EQ(greenRed[kLuma], highlight);
    // The end slopes are limited to 1 although the straight line to the knot is steeper.
    EXPECT_LE(std::abs(greenRed[1] - greenRed[0]), 2);
    EXPECT_LE(std::abs(greenRed[kLuma] - greenRed[kLuma - 1]), 2);
    EXPECT_TRUE(allZero(std::span(blueYellow).first(kLuma + 1)));
    EXPECT_EQ(greenRed[kLuma + 1], 7) << "entries past the luma range are left alone";
  }
}

// The tone curve passes through the brightness at the middle knot, and offsets are limited
// so that no luma leaves the range, however strong the values.
TEST(HXLUTSegments, ToneSegmentKeepsLumaInRange) {
  HXLUTKey key;
  key.brightness.b = 100;
  std::vector<std::int32_t> segment(kLutSegmentEntries);
  buildToneSegment(lutHalf(key, LutTable::B), key.toneKnotShifts, segment);
  EXPECT_EQ(segment[21991], kLuma * 100 / 144 / 2);
  for (const std::int32_t v : {128, -128, 1000}) {
    key.contrast.b = v;
    key.brightness.b = v;
    key.blacks.b = -v;
    key.whites.b = v;
    key.shadows.b = v;
    key.highlights.b = -v;
    key.midPoint.b = v / 2;
    buildToneSegment(lutHalf(key, LutTable::B), key.toneKnotShifts, segment);
    for (std::int32_t i = 0; i <= kLuma; ++i) {
      ASSERT_GE(i + segment[i], 0) << v << " at " << i;
      ASSERT_LE(i + segment[i], kLuma) << v << " at " << i;
    }
  }
}

}  // namespace
}  // namespace filter::hx
