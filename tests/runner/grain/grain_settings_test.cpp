// Copyright Quorvane. All rights reserved.
// The grain settings of a run from chosen records: the film-type presets and the grain
// preparation, the film formats, the grain setup, the grain clock, seeds and flicker, the
// grain size on screen and each settings block's fields.
#include "runner/grain/grain_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace filter::hx {
namespace {

using namespace ::hx;

// Copies only as many initial fields as the block holds; the record's list must be at least that
// long.
GrainBlock recordBlock() {
  const auto fields = GrainRecord::initialFields();
  GrainBlock b{};
  std::copy_n(fields.begin(), b.size(), b.begin());
  return b;
}

// A Custom record with its own amounts, tone response and grain colour.
GrainBlock customBlock() {
  // The amounts are all different from the presets' neutral tone and colour, so a test can see
  // whether the record or a preset won.
  GrainBlock b = recordBlock();
  b[kFieldGrainOn] = 1;
  b[kFieldGrainType] = 0;
  b[kFieldGrainLuminance] = 30;
  b[kFieldGrainChroma] = 20;
  b[kFieldGrainDensity] = 2;
  b[kFieldGrainShadows] = 40;
  b[kFieldGrainMidtones] = 0;
  b[kFieldGrainHighlights] = -64;
  b[kFieldGrainGreenRed] = 10;
  b[kFieldGrainBlueYellow] = -20;
  b[kFieldGrainDarkLight] = 30;
  b[kFieldGrainSize] = 1800;
  return b;
}

// The order matters: the film format derives the softness from the luminance that the preparation
// has already scaled. The block is taken by value, so the caller's record stays unprepared.
GrainBlock prepared(GrainBlock b) {
  prepareGrainParams(b);
  deriveFilmFormat(b);
  return b;
}

TEST(GrainPreparation, FilmTypesSetTheAmountsAndTheIntensityScalesThem) {
  struct Case {
    std::int32_t type;
    std::int32_t intensity;
    std::int32_t luminance, chroma, density;  // prepared
    std::int32_t shadows;                     // prepared tone response
    std::int32_t greenRed;                    // prepared grain colour
  };
  // Types 1 to 6 replace the amounts and set tone to 64 and colour to 128. The intensity is a
  // percentage on luminance and chroma only: type 4 at 50 turns 40 and 30 into 20 and 15, while
  // density stays 2. At intensity 0 a Custom record still keeps its density, tone and colour.
  const Case cases[] = {
      {0, 100, 30, 20, 2, 84, 138},  // Custom keeps the record's values
      {1, 100, 15, 10, 2, 64, 128},  {2, 100, 20, 15, 2, 64, 128}, {3, 100, 30, 20, 2, 64, 128},
      {4, 100, 40, 30, 2, 64, 128},  {5, 100, 50, 0, 5, 64, 128},  {6, 100, 10, 100, 9, 64, 128},
      {6, 200, 20, 128, 9, 64, 128},  // 200 chroma limited to 128
      {4, 50, 20, 15, 2, 64, 128},   {0, 0, 0, 0, 2, 84, 138},
  };
  for (const Case& c : cases) {
    // A new block per case, because the preparation works in place and a second pass would scale
    // the amounts again.
    GrainBlock b = customBlock();
    b[kFieldGrainType] = c.type;
    b[kFieldGrainIntensity] = c.intensity;
    prepareGrainParams(b);
    EXPECT_EQ(b[kFieldGrainLuminance], c.luminance) << c.type << " " << c.intensity;
    EXPECT_EQ(b[kFieldGrainChroma], c.chroma) << c.type << " " << c.intensity;
    EXPECT_EQ(b[kFieldGrainDensity], c.density) << c.type << " " << c.intensity;
    EXPECT_EQ(b[kFieldGrainShadows], c.shadows) << c.type;
    EXPECT_EQ(b[kFieldGrainGreenRed], c.greenRed) << c.type;
  }
}

TEST(GrainPreparation, ToneResponseWeightsAndColourPairs) {
  GrainBlock b = customBlock();
  prepareGrainParams(b);
  // Each tone amount is halved and added to 64: 40 gives 84, 0 gives 64 and -64 gives 32. The
  // midtone value fills two fields.
  EXPECT_EQ(b[kFieldGrainShadows], 84);
  EXPECT_EQ(b[kFieldGrainMidtones], 64);
  EXPECT_EQ(b[kFieldGrainMidtones2], 64);
  EXPECT_EQ(b[kFieldGrainHighlights], 32);
  for (std::int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(b[kFieldGrainWeights + k], (std::array{128, 32, 8, 0}[k])) << k;
  }
  // Each colour amount v becomes a pair, 128 + v and 128 - v, which adds up to 256. Green-red 10
  // gives 138 and 118. Blue-yellow runs the other way round: -20 gives 148 in its own field and
  // 108 in the opposite one.
  EXPECT_EQ(b[kFieldGrainGreenRed], 138);
  EXPECT_EQ(b[kFieldGrainRedGreen], 118);
  EXPECT_EQ(b[kFieldGrainYellowBlue], 108);
  EXPECT_EQ(b[kFieldGrainBlueYellow], 148);
  EXPECT_EQ(b[kFieldGrainDarkLight], 158);
  EXPECT_EQ(b[kFieldGrainLightDark], 98);

  GrainBlock custom = customBlock();
  // With this flag set the record's own weights are used instead of the fixed 128, 32, 8 and 0.
  custom[kFieldCustomWeights] = 1;
  const std::array<std::int32_t, 4> weights = {20, 0, -10, 5};
  std::copy(weights.begin(), weights.end(), custom.begin() + kFieldGrainWeights);
  prepareGrainParams(custom);
  // trunc((w + 20) x 3.2)
  for (std::int32_t k = 0; k < 4; ++k) {
    // The weight -10 becomes 10 x 3.2 = 32 and 5 becomes 25 x 3.2 = 80. The scale runs from 0 at
    // -20 to 128 at 20.
    EXPECT_EQ(custom[kFieldGrainWeights + k], (std::array{128, 64, 32, 80}[k])) << k;
  }
}

TEST(GrainFilmFormat, GivesTheGrainSizeOfTheFilmAndItsSoftness) {
  struct Case {
    std::int32_t format;
    std::int32_t size;
    std::int32_t softness;  // density 2, prepared luminance 30
  };
  // 1920 / (width / 25.4) for 5.8, 12.5, 24 and 52 mm; 35mm's quotient lies just below 2032.
  const Case cases[] = {{0, 8408, 21}, {1, 3901, 10}, {2, 2031, 5}, {3, 1800, 4}};
  // The quotients are about 8408.3, 3901.4, 2032 and 937.8, truncated to whole sizes. The last one
  // is raised to 1800, the same lower bound that the size on screen has.
  for (const Case& c : cases) {
    EXPECT_EQ(filmGrainSize(c.format), c.size) << c.format;
    GrainBlock b = customBlock();
    // With the film format on, the derived size replaces the record's 1800, and the softness is
    // written too.
    b[kFieldFilmFormatOn] = 1;
    b[kFieldFilmFormat] = c.format;
    b = prepared(b);
    EXPECT_EQ(b[kFieldGrainSize], c.size) << c.format;
    EXPECT_EQ(b[kFieldGrainSoftness], c.softness) << c.format;
  }
  GrainBlock heavy = customBlock();
  heavy[kFieldFilmFormatOn] = 1;
  heavy[kFieldGrainDensity] = 10;
  heavy[kFieldGrainLuminance] = 128;
  EXPECT_EQ(prepared(heavy)[kFieldGrainSoftness], 400);
  // With the film format left off, the record's own size and softness must pass through unchanged.
  GrainBlock off = customBlock();
  off[kFieldGrainSize] = 5000;
  off[kFieldGrainSoftness] = 77;
  off = prepared(off);
  EXPECT_EQ(off[kFieldGrainSize], 5000);
  EXPECT_EQ(off[kFieldGrainSoftness], 77);
}

TEST(GrainSetupRecord, HoldsTheBandsToneTablesAndColourFields) {
  const GrainBlock b = prepared(customBlock());
  const GrainSetup s = makeGrainSetup(b);
  EXPECT_EQ(s.density, 2);
  EXPECT_EQ(s.size, 1800);
  EXPECT_EQ(s.velocity, 100);
  EXPECT_EQ(s.luminance, 30);
  EXPECT_EQ(s.chroma, 20);
  EXPECT_EQ(s.reserved, 0);
  // (amount x weight) >> 7 with the weights 128, 32, 8.
  EXPECT_EQ(s.bands[0], (GrainAmplitudes{30, 20, 20, 0}));
  EXPECT_EQ(s.bands[1], (GrainAmplitudes{7, 5, 5, 0}));
  EXPECT_EQ(s.bands[2], (GrainAmplitudes{1, 1, 1, 0}));
  // Eleven points interpolated between the prepared tone values: 84 falls to 64 in four steps of
  // 5, 64 holds through the midtones, then three steps of 10.67, truncated, lead to 32, which also
  // fills the last point.
  const ToneTable expected = {84, 79, 74, 69, 64, 64, 64, 53, 42, 32, 32};
  for (const ToneTable& t : s.tone) EXPECT_EQ(t, expected);
  // The colour fields lie next to each other in the block, starting at green-red, and are copied
  // in that order.
  for (std::int32_t k = 0; k < kGrainColourFields; ++k) {
    EXPECT_EQ(s.colour[k], b[kFieldGrainGreenRed + k]) << k;
  }
  // A film-type preset zeroes the tone response: every point is 64.
  GrainBlock iso = customBlock();
  iso[kFieldGrainType] = 3;
  ToneTable flat;
  flat.fill(64);
  EXPECT_EQ(makeGrainSetup(prepared(iso)).tone[0], flat);
  // Points are at most 128.
  GrainBlock bright = customBlock();
  // The amount 128 gives 64 + 64 = 128, the top of the range.
  bright[kFieldGrainShadows] = 128;
  bright[kFieldGrainHighlights] = 128;
  EXPECT_EQ(makeGrainSetup(prepared(bright)).tone[0][0], 128);
}

TEST(GrainClock, CountsFrameStepsScaledByTheVelocity) {
  struct Case {
    std::int32_t velocity;
    std::int64_t time;
    std::int64_t step;
    std::int64_t clock;
  };
  // The clock is time / step x velocity / 100, truncated: 9 frames at velocity 50 give 4, and 1001
  // at 37 give 370. The sign of the step is ignored while that of the time is kept, and velocity 0
  // holds the clock at 0.
  const Case cases[] = {
      {0, 12345, 1, 0},    {100, 7, 1, 7},        {100, 7, 0, 7},  // a step of 0 counts as 1
      {50, 9, 1, 4},       {100, 5000, 1000, 5},  {100, 5000, -1000, 5},
      {100, -7, 1, -7},    {37, 1001, 1, 370},    {0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grainClock(c.velocity, c.time, c.step), c.clock)
        << c.velocity << " " << c.time << " " << c.step;
  }
}

// Plain FNV-1a over the four bytes, lowest first.
std::uint64_t fnv(std::uint32_t v) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (int i = 0; i < 4; ++i) {
    // Shifting takes the bytes by value, so the result does not depend on the machine's byte
    // order. The product wraps modulo 2^64, as the hash requires.
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 0x100000001b3ULL;
  }
  return h;
}

TEST(GrainSeeds, HashTheGrainSizeWithTheClock) {
  struct Case {
    std::int32_t size;
    std::int64_t clock;
  };
  // Clock -1 covers the conversion to unsigned, where the sum wraps modulo 2^64 instead of
  // overflowing.
  const Case cases[] = {{1800, 0}, {1800, 1}, {8408, 3}, {2031, 123456789}, {3901, -1}};
  for (const Case& c : cases) {
    GrainBlock b = prepared(customBlock());
    // Set after the preparation, so the seeds are tested with exactly this size.
    b[kFieldGrainSize] = c.size;
    const GrainSetup s = makeGrainSetup(b);
    const FineGrainSettings fine = fineGrainSettings(s, c.clock, 960);
    for (std::int32_t k = 0; k < 16; ++k) {
      // Clocks lie 1000 apart and the offsets k run from 0 to 15, so neighbouring clocks do not
      // share a sum before the remainder. The remainder is below 2^31 - 1 and therefore fits a
      // signed 32-bit seed.
      const std::uint64_t v = static_cast<std::uint64_t>(c.clock) * 1000u + k + fnv(c.size);
      EXPECT_EQ(fine.seeds[k], static_cast<std::int32_t>(v % 2147483647u)) << c.size << " " << k;
    }
    // Offset 18 lies outside the sixteen seed offsets, which gives the apply a value of its own
    // for the same clock.
    const std::uint64_t frame = static_cast<std::uint64_t>(c.clock) * 1000u + 18 + fnv(c.size);
    EXPECT_EQ(grainApplySettings(s, b, c.clock, true).frameValue,
              static_cast<std::int32_t>(frame % 2147483647u));
    // With the last argument false the frame value is 0 whatever the clock.
    EXPECT_EQ(grainApplySettings(s, b, c.clock, false).frameValue, 0);
  }
}

TEST(GrainFlicker, LowersAmplitudesAndDensityOnOddClocksOnly) {
  GrainBlock b = customBlock();
  b[kFieldGrainType] = 6;  // luminance 10, chroma 100, density 9
  b[kFieldGrainFlicker] = 60;
  const GrainSetup s = makeGrainSetup(prepared(b));
  struct Case {
    std::int64_t clock;
    GrainAmplitudes first;  // 2 x band 0
    std::int32_t layers;
  };
  // Odd clocks: x (100 - 30) / 100, truncated: 10 -> 7, 100 -> 70; density 9 -> 6.
  const Case cases[] = {{0, {20, 200, 200, 0}, 10}, {1, {14, 140, 140, 0}, 7},
                        {2, {20, 200, 200, 0}, 10}, {-3, {14, 140, 140, 0}, 7}};
  for (const Case& c : cases) {
    const FineGrainSettings fine = fineGrainSettings(s, c.clock, 960);
    EXPECT_EQ(fine.amplitudes[0], c.first) << c.clock;
    EXPECT_EQ(fine.layerCount, c.layers) << c.clock;
  }
  // With flicker 0 an odd clock keeps the full density of 9, hence 10 layers.
  GrainBlock steady = b;
  steady[kFieldGrainFlicker] = 0;
  EXPECT_EQ(fineGrainSettings(makeGrainSetup(prepared(steady)), 1, 960).layerCount, 10);
}

TEST(GrainScreenSize, ScalesTheGrainSizeByTheShorterSideAndSetsTheSoftening) {
  struct Case {
    std::int32_t size;
    std::int32_t width, height;
    std::int32_t target;
    std::int32_t softness;  // with a first luma amplitude of 30
  };
  // The size is multiplied by height / 1920 and averaged with 1800: 8408 x 1080 / 1920 = 4729.5,
  // and (4729.5 + 1800) / 2 = 3264.75. The softness grows with the distance of the target from
  // 1800, so a target at the lower bound has none.
  const Case cases[] = {
      {1800, 1920, 1080, 1800, 0},      // 1012.5 is raised to 1800
      {8408, 1920, 1080, 3264, 48},     // 4729.5 -> 3264.75; 1464 x 2 x 30 / 1800 = 48.8
      {2031, 3840, 2160, 2042, 8},      // 2284.875 -> 2042.4375; 8.07
      {1800, 3840, 2160, 1912, 3},      // 2025 -> 1912.5; 3.73
      {8408, 7680, 4320, 10359, 256},   // 18918 -> 10359; 285.3 limited to 256
  };
  for (const Case& c : cases) {
    GrainBlock b = prepared(customBlock());
    // Written after the preparation, so that the listed size goes into the setup as it stands.
    b[kFieldGrainSize] = c.size;
    const GrainSetup s = makeGrainSetup(b);
    const GrainScaleSettings scale = grainScaleSettings(s, 5, c.width, c.height);
    EXPECT_EQ(scale.referenceSize, 1800);
    EXPECT_EQ(scale.targetSize, c.target) << c.size << " " << c.width;
    EXPECT_EQ(scale.clock, 5);
    EXPECT_EQ(grainSmoothSettings(s, 5, c.width, c.height).softness, c.softness)
        << c.size << " " << c.width;
  }
}

TEST(GrainSettingsBlocks, FillTheSynthesisAndApplyFields) {
  GrainBlock b = customBlock();
  b[kFieldBlendAmount] = 100;
  b[kFieldPreviewMode] = 1;
  b[kFieldSplitOffset] = -40;
  // Flicker 100 halves the amplitudes at the odd clock 3: band 1 has 7 and 5, which truncate to 3
  // and 2 and are then doubled.
  b[kFieldGrainFlicker] = 100;
  b = prepared(b);
  const GrainSetup s = makeGrainSetup(b);
  const FineGrainSettings fine = fineGrainSettings(s, 3, 480);
  EXPECT_EQ(fine.amplitudes[1], (GrainAmplitudes{6, 4, 4, 0}));  // 2 x half of 7 and 5
  EXPECT_EQ(fine.customWeights, 0);
  EXPECT_EQ(fine.chromaOff, 0);
  // The synthesis takes the pairs in another order than the record block: red-green comes before
  // green-red and yellow-blue before blue-yellow, while dark-light still precedes light-dark.
  EXPECT_EQ(fine.grainColour, (std::array<std::int32_t, 6>{118, 138, 108, 148, 158, 98}));
  EXPECT_EQ(fine.entry, 0);
  EXPECT_EQ(fine.planeWidth, 480);
  EXPECT_EQ(fine.reserved, 0);
  EXPECT_EQ(fine.layerCount, 2);  // density 2 halved, plus 1

  // The apply takes band 0 without the flicker.
  const GrainApplySettings apply = grainApplySettings(s, b, 3, true);
  // The same odd clock that halves the synthesis amplitudes leaves these at their full 30 and 20.
  EXPECT_EQ(apply.lumaStrength, 30);
  EXPECT_EQ(apply.chromaStrength, (std::array<std::int32_t, 2>{20, 20}));
  EXPECT_EQ(apply.chromaOff, 0);
  EXPECT_EQ(apply.response, s.tone[0]);
  EXPECT_EQ(apply.blend, 100);
  EXPECT_EQ(apply.previewMode, 1);
  // The split offset is signed and arrives without clamping to 0.
  EXPECT_EQ(apply.splitOffset, -40);
}

// Both conditions are read from the block as recorded, without preparing it first.
TEST(GrainSynthesis, RunsWithGrainOnAndAnIntensityAboveZero) {
  GrainBlock b = customBlock();
  EXPECT_TRUE(grainSynthesisRuns(b));
  b[kFieldGrainIntensity] = 0;
  EXPECT_FALSE(grainSynthesisRuns(b));
  // The intensity is restored before grain is switched off, so that the last check fails on the
  // switch alone.
  b[kFieldGrainIntensity] = 100;
  b[kFieldGrainOn] = 0;
  EXPECT_FALSE(grainSynthesisRuns(b));
}

}  // namespace
}  // namespace filter::hx
