// Copyright Quorvane. All rights reserved.
#include "runner/skin/skin_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vl {
namespace {

std::int32_t curveAt(const SkinToneCurve& curve, std::int32_t index) {
  return curve.at(static_cast<std::size_t>(index + kToneCurveZero));
}

TEST(SkinToneCurve, WorkedPointsAtIntensity64) {
  const SkinToneCurve curve = buildToneCurve(2.0f, 64);  // k = 1.375
  ASSERT_EQ(static_cast<std::int64_t>(curve.size()), kToneCurveEntries);
  EXPECT_EQ(curveAt(curve, 0), 0);
  EXPECT_EQ(curveAt(curve, 1000), 1374);
  EXPECT_EQ(curveAt(curve, 43983), 38697);
  EXPECT_EQ(curveAt(curve, -43983), -38697);
}

TEST(SkinToneCurve, FollowsTheScaledTanhOverTheWholeRange) {
  for (const std::int32_t intensity : {0, 1, 64, 128}) {
    const SkinToneCurve curve = buildToneCurve(2.0f, intensity);
    const double k = (128.0 + 0.75 * intensity) / 128.0;
    for (std::int32_t i = -kToneCurveZero; i <= 65534; ++i) {
      const double expected = 43983.0 * std::tanh(k * i / 43983.0);
      ASSERT_LE(std::abs(curveAt(curve, i) - expected), 1.0) << intensity << " at " << i;
    }
    EXPECT_LT(curveAt(curve, 65534), 43983) << intensity;
    EXPECT_GT(curveAt(curve, -kToneCurveZero), -43983) << intensity;
  }
}

TEST(SkinToneCurve, IsReusedWhileTheIntensityStays) {
  SkinParameterRecord record;
  record.fillIntensity = 64;
  const ToneCurveHolder first = toneCurveTable({}, record);
  ASSERT_NE(first.entries, nullptr);
  EXPECT_EQ(first.key, 64);
  EXPECT_EQ(first.entryCount, kToneCurveEntries);
  EXPECT_EQ(toneCurveTable(first, record).entries, first.entries);
  record.fillIntensity = 65;
  const ToneCurveHolder second = toneCurveTable(first, record);
  EXPECT_NE(second.entries, first.entries);
  EXPECT_EQ(second.key, 65);
  // A holder without entries is rebuilt even when its key matches.
  EXPECT_NE(toneCurveTable({.key = 65, .entryCount = 0, .entries = nullptr}, record).entries,
            nullptr);
}

std::int32_t maxOf(const std::vector<std::int32_t>& t) {
  return *std::max_element(t.begin(), t.end());
}
std::int32_t minOf(const std::vector<std::int32_t>& t) {
  return *std::min_element(t.begin(), t.end());
}

// Hue in degrees to a table index.
std::size_t hueIndex(double degrees) { return static_cast<std::size_t>(degrees * 65536.0 / 360.0); }

TEST(SkinColorTables, AllZeroForNeutralSettings) {
  const SkinColorTables tables = buildColorTables(0, 0, 0, 0);
  for (const auto* table :
       {tables.hueOffset.get(), tables.saturationGain.get(), tables.lightnessOffset.get()}) {
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->size(), kColorTableEntries);
    EXPECT_TRUE(std::all_of(table->begin(), table->end(), [](std::int32_t v) { return v == 0; }));
  }
}

TEST(SkinColorTables, TintPeaksAroundFiftyDegrees) {
  const SkinColorTables tables = buildColorTables(0, 100, 0, 0);
  const std::vector<std::int32_t>& hue = *tables.hueOffset;
  EXPECT_EQ(maxOf(hue), 1279);
  for (std::size_t i = 9100; i <= 9104; ++i) EXPECT_EQ(hue[i], 1279) << i;
  for (std::size_t i = hueIndex(200.1) + 1; i < hueIndex(269.9); ++i) {
    ASSERT_EQ(hue[i], 0) << i;
  }
  // Tint moves no saturation and no lightness.
  EXPECT_EQ(maxOf(*tables.saturationGain), 0);
  EXPECT_EQ(minOf(*tables.lightnessOffset), 0);
  EXPECT_EQ(maxOf(*tables.lightnessOffset), 0);
}

TEST(SkinColorTables, WarmthDoublesOnlyPositiveGains) {
  const SkinColorTables warmTables = buildColorTables(100, 0, 0, 0);
  const std::vector<std::int32_t>& warm = *warmTables.saturationGain;
  EXPECT_EQ(maxOf(warm), 8191);
  EXPECT_EQ(warm[9102], 8191);
  const SkinColorTables coolTables = buildColorTables(-100, 0, 0, 0);
  const std::vector<std::int32_t>& cool = *coolTables.saturationGain;
  EXPECT_EQ(minOf(cool), -4095);
  EXPECT_EQ(cool[9102], -4095);
}

TEST(SkinColorTables, HueCurvesFillBetweenComputedEntries) {
  const SkinColorTables tables = buildColorTables(0, 100, 0, 0);
  const std::vector<std::int32_t>& hue = *tables.hueOffset;
  for (std::size_t x = 4; x <= 65532; x += 4) {
    const std::int32_t mean = (hue[x - 4] + hue[x]) >> 1;
    ASSERT_EQ(hue[x - 3], mean) << x;
    ASSERT_EQ(hue[x - 1], mean) << x;
  }
  EXPECT_EQ(hue[65535], hue[65532]);
}

TEST(SkinColorTables, LightnessPassesThroughItsKnots) {
  struct Case {
    std::int32_t brightness, contrast;
    std::size_t at;
    std::int32_t expected;  // the knot value there
  };
  for (const Case& c : std::initializer_list<Case>{
           {100, 0, 32766, 18204},  // bb 80: 80 x 65535 / 288
           {-100, 0, 32766, -18204},
           {0, 100, 16382, -12287},  // cc 240: 240 x 65535 / 1280
           {0, 100, 49150, 12287},
           {0, -100, 16382, 6143},  // negative contrast is halved: cc -120
           {0, -100, 49150, -6143},
       }) {
    const SkinColorTables tables = buildColorTables(0, 0, c.brightness, c.contrast);
    const std::vector<std::int32_t>& l = *tables.lightnessOffset;
    EXPECT_LE(std::abs(l[c.at] - c.expected), 2) << c.brightness << " " << c.contrast;
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(l[65534], l[65533]);
    EXPECT_EQ(l[65535], l[65533]);
    for (std::size_t x = 1; x <= 65531; x += 2) ASSERT_EQ(l[x], (l[x - 1] + l[x + 1]) >> 1) << x;
    // The top two entries repeat entry 65533; the compose kernel clamps the lightness.
    for (std::size_t x = 0; x <= 65533; ++x) {
      const auto room = static_cast<std::int32_t>(std::min<std::size_t>(x, 65535 - x));
      ASSERT_LE(std::abs(l[x]), room) << "no lightness leaves the range at " << x;
    }
  }
}

TEST(SkinColorTables, AreReusedWhileTheirSettingsStay) {
  SkinParameterRecord record;
  record.warmth = 10;
  record.tint = -20;
  const ColorTablesHolder first = colorTables({}, record);
  EXPECT_EQ(first.key, (std::array<std::int32_t, 4>{10, -20, 0, 0}));
  EXPECT_EQ(colorTables(first, record).tables.hueOffset, first.tables.hueOffset);
  record.contrast = 5;
  EXPECT_NE(colorTables(first, record).tables.hueOffset, first.tables.hueOffset);
  ColorTablesHolder partial = first;
  partial.tables.lightnessOffset.reset();
  record.contrast = 0;
  EXPECT_NE(colorTables(partial, record).tables.lightnessOffset, nullptr);
}

// ---- Level table ------------------------------------------------------------------------

SkinParameterRecord levelSettings(std::int32_t portraitLevel) {
  SkinParameterRecord r;
  r.fineDetails = 25;
  r.baseDetail = 20;
  r.strength = 75;
  r.portraitLevel = portraitLevel;
  return r;
}

const SkinLevelEntry& at(const std::vector<SkinLevelEntry>& t, std::int32_t level,
                         std::int32_t bin) {
  return t.at(static_cast<std::size_t>(level * kLevelBins + bin));
}

TEST(SkinLevelTable, DefaultTable) {
  const SkinLevelTable table = buildLevelTable(levelSettings(57));
  ASSERT_EQ(table.entryCount, 184);
  const auto& thresholds = *table.thresholds;
  const auto& weights = *table.detailWeights;
  ASSERT_EQ(thresholds.size(), 184u);
  ASSERT_EQ(weights.size(), 184u);
  for (std::int32_t bin = 0; bin < kLevelBins; ++bin) {
    EXPECT_EQ(at(thresholds, 0, bin), (SkinLevelEntry{0, 0, 0, 0})) << bin;
    EXPECT_EQ(at(weights, 0, bin), (SkinLevelEntry{0, 0, 0, 0})) << bin;
    // Below portrait level 64 the coarsest level is off.
    EXPECT_EQ(at(thresholds, 7, bin), (SkinLevelEntry{0, 0, 0, 0})) << bin;
    EXPECT_EQ(at(weights, 7, bin), (SkinLevelEntry{0, 0, 0, 128})) << bin;
    // 128 x 57 / 64 on level 6.
    EXPECT_EQ(at(weights, 6, bin), (SkinLevelEntry{114, 114, 114, 128})) << bin;
  }
  // Even bins take their control point's own luma weight Yd = [0, 122, 126, 124, 128, ...];
  // level 1 then blends it with the portrait: 122 x 135 / 384 + 61 = 103, and the chroma
  // weight cw = 128 to 128 x 135 / 384 + 64 = 109.
  EXPECT_EQ(at(weights, 1, 0), (SkinLevelEntry{103, 109, 109, 128}));
  EXPECT_EQ(at(weights, 2, 4), (SkinLevelEntry{126, 128, 128, 128}));
  EXPECT_EQ(at(weights, 3, 8), (SkinLevelEntry{124, 128, 128, 128}));
  EXPECT_EQ(at(weights, 4, 10), (SkinLevelEntry{128, 128, 128, 128}));
  EXPECT_EQ(at(weights, 5, 20), (SkinLevelEntry{128, 128, 128, 128}));
  // Level 1, bin 0: gain 171; luma 3/5 of (171 x 96 / 100) x 128, chroma a sixth of
  // (171 x 48 / 100) x 128; scaled by the portrait and ramped to a third.
  EXPECT_EQ(at(thresholds, 1, 0), (SkinLevelEntry{1984, 275, 275, 0}));
  // Level 3, bin 0: gain 172; the first chroma point raised by a quarter.
  EXPECT_EQ(at(thresholds, 3, 0), (SkinLevelEntry{992, 83, 83, 0}));
}

TEST(SkinLevelTable, PortraitGatesTheCoarsestLevel) {
  const SkinLevelTable at128 = buildLevelTable(levelSettings(128));
  const SkinLevelTable at192 = buildLevelTable(levelSettings(192));
  for (std::int32_t bin = 0; bin < kLevelBins; ++bin) {
    EXPECT_EQ(at(*at128.thresholds, 7, bin), (SkinLevelEntry{0, 0, 0, 0})) << bin;
    EXPECT_NE(at(*at128.detailWeights, 7, bin)[0], 0) << bin;
    EXPECT_NE(at(*at192.thresholds, 7, bin)[0], 0) << bin;
  }
  // Level 7 at portrait level 192: gain 150; bin 11 lies between points 5 and 6 (both luma
  // 10, chroma 2): 3/5 of 15 x 128 and a sixth of 3 x 128, unramped.
  EXPECT_EQ(at(*at192.thresholds, 7, 11), (SkinLevelEntry{1152, 64, 64, 0}));
  // Bin 0 of level 7: 3/5 of 4 x 128 = 307, scaled to 306, a third of it after the ramp.
  EXPECT_EQ(at(*at192.thresholds, 7, 0)[0], 102);
  // Between 64 and 128 the level's detail weights grow with the portrait level.
  const SkinLevelTable at96 = buildLevelTable(levelSettings(96));
  EXPECT_EQ(at(*at96.detailWeights, 7, 0)[0], 32);  // 64 x 32 / 64
}

TEST(SkinLevelTable, ThresholdsRampOverTheDarkBins) {
  const SkinLevelTable table = buildLevelTable(levelSettings(192));
  const auto& t = *table.thresholds;
  // Points 4 .. 7 of a level are equal, so on the levels whose next point is not adjusted
  // the even bins 8, 12 and 14 hold one value; below bin 11 the ramp takes a third of it at
  // bin 0, rising toward the whole.
  for (std::int32_t level = 3; level < kSkinLevels; ++level) {
    const std::int32_t full = at(t, level, 12)[0];
    EXPECT_EQ(at(t, level, 14)[0], full) << level;
    const float x = static_cast<float>(full);
    const auto ramped = static_cast<std::int32_t>(x / 11.5f * 0.6666667f * 8.0f + x * 0.33333334f);
    EXPECT_EQ(at(t, level, 8)[0], ramped) << level;
    EXPECT_LT(at(t, level, 0)[0], at(t, level, 10)[0]) << level;
  }
}

// The table is kept for the next frame only while nothing it is built from changes: each of
// its four inputs changed alone gives a new table with that input's values, and a setting
// it does not read keeps the old one.
TEST(SkinLevelTable, IsRebuiltWhenAnyOfItsInputsChanges) {
  const SkinParameterRecord base = levelSettings(57);
  const LevelTableHolder first = levelTable(std::nullopt, base);
  ASSERT_NE(first.table.thresholds, nullptr);
  EXPECT_EQ(first.builtFrom, base);

  struct Case {
    const char* name;
    std::int32_t SkinParameterRecord::*field;
    bool rebuilt;
  };
  const Case cases[] = {
      {"fineDetails", &SkinParameterRecord::fineDetails, true},
      {"baseDetail", &SkinParameterRecord::baseDetail, true},
      {"strength", &SkinParameterRecord::strength, true},
      {"portraitLevel", &SkinParameterRecord::portraitLevel, true},
      {"smoothing", &SkinParameterRecord::smoothing, false},
      {"warmth", &SkinParameterRecord::warmth, false},
      {"fillIntensity", &SkinParameterRecord::fillIntensity, false},
  };
  for (const Case& c : cases) {
    SkinParameterRecord changed = base;
    changed.*c.field += 7;
    const LevelTableHolder next = levelTable(first, changed);
    EXPECT_EQ(next.table.thresholds != first.table.thresholds, c.rebuilt) << c.name;
    const SkinLevelTable expected = buildLevelTable(c.rebuilt ? changed : base);
    EXPECT_EQ(*next.table.thresholds, *expected.thresholds) << c.name;
    EXPECT_EQ(*next.table.detailWeights, *expected.detailWeights) << c.name;
  }
  EXPECT_EQ(levelTable(first, base).table.detailWeights, first.table.detailWeights);
  // A holder whose arrays are missing is no table to reuse.
  const LevelTableHolder hollow{.builtFrom = base, .table = {}};
  EXPECT_NE(levelTable(hollow, base).table.thresholds, nullptr);
}

}  // namespace
}  // namespace vl
