// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/grain/grain_test_support.h"

namespace pluginroot {
namespace {

using hx::GrainRecord;
using test::entriesOf;
using test::entryWithId;
using test::idOf;
using test::recordWithoutStyles;

// Pins how host parameter values become the integers of a grain record, and what the parameter
// list offers the user. mapGrainParam takes an id, a record and a host value, converts and clamps
// the value and writes it to the fields that id feeds. While the record's apply-styles field is
// on, its style index and slider fields also enter the result, so they must be in place before the
// call. grainParams builds the nested list of groups, values, choices and buttons from the loaded
// LUT names; the later tests flatten it to check ids, ranges, order and labels.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
// Has no positive counterpart in int32, so a conversion that negates or squares it without
// widening first would overflow.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(GrainParams, ANewRecordHoldsTheEffectiveDefaults) {
  test::GrainParamsBinding binding;
  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  ASSERT_NE(dynamic_cast<VideoHXInternalData*>(data.get()), nullptr);
  // Asserted and not just expected, because the record is read through this pointer below.
  ASSERT_NE(data->record, nullptr);

  GrainRecord expected;
  // Zeroed by hand so that the expectation does not lean on the starting values a new record gives
  // itself.
  expected.fields.fill(0);
  // What a record holds before the defaults.
  for (const std::int32_t field :
       {hx::kFieldApplyStyles, hx::kFieldHslHue, hx::kFieldHslSaturation, hx::kFieldHslLuminance,
        hx::kFieldBwColorBalanceOn, hx::kFieldBwColorResponseOn, hx::kFieldApplyInputLut}) {
    expected[field] = 1;
  }
  expected[hx::kFieldGrainIntensity] = 100;
  expected[hx::kFieldGrainVelocity] = 100;
  expected[hx::kFieldLutSize] = 17;
  expected[hx::kFieldBlendAmount] = 128;
  // 50 is the middle of a slider's 0 to 100 travel, where the first style leaves the user's values
  // unchanged.
  for (std::int32_t i = 0; i < 20; ++i) expected[hx::kFieldStyleSliders + i] = 50;
  // The defaults, adjusted by the first style ("Color") at its neutral slider positions.
  expected[hx::kFieldGrainOn] = 1;
  expected[hx::kFieldGrainDensity] = 2;
  expected[hx::kFieldGrainFlicker] = 20;
  expected[hx::kFieldGrainLuminance] = 25;
  expected[hx::kFieldGrainChroma] = 25;
  expected[hx::kFieldFilmFormatOn] = 1;
  // The format choice starts at 2, 16mm. Choice 0 is Custom, so the stored index is one less, and
  // a separate field says that a format is set.
  expected[hx::kFieldFilmFormat] = 1;
  // The scale's default of 10 after conversion: 1800 + 10 * 66.08 = 2460.8, cut to 2460.
  expected[hx::kFieldGrainSize] = 2460;
  expected[hx::kFieldGrainType] = 3;
  // Half of the full strength of 1024, which is what 50 percent converts to.
  expected[hx::kFieldShadowStrength] = 512;
  expected[hx::kFieldHighlightStrength] = 512;
  expected[hx::kFieldHalationLimiter] = 500;
  expected[hx::kFieldHalationSpread] = 43;
  expected[hx::kFieldHalationHue] = 64;
  expected[hx::kFieldHalationStrength] = 64;
  expected[hx::kFieldHalationSaturation] = 128;
  expected[hx::kFieldHalationGlow] = 37;
  // The two limiters convert differently: 50 becomes 500 for halation, ten times the value, but
  // 250 for bloom, 50 * 50 / 10.
  expected[hx::kFieldBloomLimiter] = 250;
  expected[hx::kFieldBloomSpread] = 37;
  expected[hx::kFieldBloomSmoothness] = 35;
  expected[hx::kFieldBloomStrength] = 50;
  expected[hx::kFieldSkinProtect] = 100;

  const auto& record = *static_cast<const GrainRecord*>(data->record);
  // Compared one field at a time, so that a failure names the field instead of two whole records
  // that differ.
  for (std::int32_t field = 0; field < hx::kGrainRecordFields; ++field) {
    EXPECT_EQ(record[field], expected[field]) << "field " << field;
  }
}

TEST(GrainParams, ReleasingARecord) {
  test::GrainParamsBinding binding;
  EXPECT_FALSE(binding.releaseRecord(nullptr));
  // The binding takes the record over and frees it, which is why it is made with plain new and not
  // deleted here.
  EXPECT_TRUE(binding.releaseRecord(new GrainRecord));
}

// Each conversion on its own, with styles off.
TEST(GrainParams, ValuesConvertIntoTheirFields) {
  struct Case {
    std::int32_t id;
    // The value as the binding receives it. Gamma and Exposure have narrow ranges and arrive
    // multiplied by 100, so 150 here is 1.5 on the slider.
    std::int32_t value;
    // One id can feed several fields, so it may have several rows: highlight toning 1 is stored as
    // itself and also switches on Same As Shadows, while 2 switches that off again.
    std::int32_t field;
    // Some conversions are curves. Bloom limiter is the square over ten, so 5 gives 2.5, stored as
    // 2, and 10 gives 10. Bloom smoothness fits 50 * sqrt(value / 100): 1 gives 5, and 50 gives
    // 35.4, stored as 35.
    std::int32_t stored;
    // Tells why an extreme row ends where it does. The smallest int32 gives bloom limiter 1000 and
    // not 1, because its square is positive and meets the upper limit, whereas bloom smoothness
    // takes a root and falls back to 1 for negative input.
    const char* why;
  };
  // Start of a run of colour slots. The six colours do not lie side by side: Reds, Yellows,
  // Greens, Cyans, Blues and Magentas use slots 0, 2, 4, 5, 6 and 7, so a parameter's offset from
  // Reds is not its slot.
  const std::int32_t lumaReds = hx::kFieldLuminanceShifts;
  const std::int32_t hueReds = hx::kFieldHueShifts;
  // Percentages become shares of 128 or 256 and fractions are cut toward zero: -99 * 128 / 100 =
  // -126.72 is stored as -126. Hue shifts are scaled by 1.8, so 7 gives 12.6, stored as 12. Master
  // hue uses 5.69 per degree: 100 gives 569, and 180 would give 1024.2 but stops at 1024. A range
  // in the last column is the limit the result is held to: 150 * 1.28 = 192 passes under 256 but
  // is cut to 128 under 128.
  for (const Case& c : std::initializer_list<Case>{
           {kGrainGamma, 100, hx::kFieldGamma, 100, "1.0 arrives times 100"},
           {kGrainGamma, 150, hx::kFieldGamma, 100, "clamped"},
           {kGrainExposure, -300, hx::kFieldExposure, -300, "-3.0 arrives times 100"},
           {kGrainTemperature, 100, hx::kFieldTemperature, 10000, ""},
           {kGrainTemperature, 101, hx::kFieldTemperature, 10000, "clamped"},
           {kGrainTint, -37, hx::kFieldTint, -3700, ""},
           {kGrainPreviewOffset, -99, hx::kFieldSplitOffset, -126, "truncated toward zero"},
           {kGrainPreviewOffset, -100, hx::kFieldSplitOffset, -128, ""},
           {kGrainPreviewMode, 3, hx::kFieldPreviewMode, 2, "clamped"},
           {kGrainInputLut, -1, hx::kFieldInputLutChoice, 0, "no choice"},
           {kGrainInputLut, 4, hx::kFieldInputLutChoice, 4, ""},
           {kGrainLutIdBytes, 3, hx::kFieldInputLutIndex, 3, "resolved index"},
           {kGrainScale, 0, hx::kFieldGrainSize, 1800, ""},
           {kGrainScale, -5, hx::kFieldGrainSize, 1800, ""},
           {kGrainScale, 1, hx::kFieldGrainSize, 1866, ""},
           {kGrainScale, 10, hx::kFieldGrainSize, 2460, ""},
           {kGrainScale, 100, hx::kFieldGrainSize, 8408, ""},
           {kGrainScale, 101, hx::kFieldGrainSize, 8408, "capped"},
           {kGrainSoftness, 25, hx::kFieldGrainSoftness, 100, ""},
           {kGrainSoftness, 101, hx::kFieldGrainSoftness, 400, "clamped"},
           {kGrainType, 7, hx::kFieldGrainType, 6, "clamped"},
           {kGrainIntensity, 250, hx::kFieldGrainIntensity, 200, "clamped"},
           {kGrainDensity, 0, hx::kFieldGrainDensity, 1, "clamped"},
           {kGrainDensity, 11, hx::kFieldGrainDensity, 10, "clamped"},
           {kGrainLuminanceAmount, 50, hx::kFieldGrainLuminance, 64, ""},
           {kGrainChromaAmount, -1, hx::kFieldGrainChroma, 0, "clamped"},
           {kGrainShadowResponse, 50, hx::kFieldGrainShadows, 64, ""},
           {kGrainMidtoneResponse, -99, hx::kFieldGrainMidtones, -126, "truncated toward zero"},
           {kGrainHighlightResponse, 101, hx::kFieldGrainHighlights, 128, "clamped"},
           {kGrainDarkLight, 77, hx::kFieldGrainDarkLight, 0, "hidden: always 0"},
           {kGrainBlueYellow, -77, hx::kFieldGrainBlueYellow, 0, "hidden: always 0"},
           {kGrainGreenRed, 100, hx::kFieldGrainGreenRed, 0, "hidden: always 0"},
           {kGrainAddHalation, 5, hx::kFieldHalationOn, 1, "non-zero"},
           {kGrainHalationLimiter, 50, hx::kFieldHalationLimiter, 500, ""},
           {kGrainHalationLimiter, 0, hx::kFieldHalationLimiter, 1, "at least 1"},
           {kGrainHalationLimiter, 150, hx::kFieldHalationLimiter, 1000, ""},
           {kGrainHalationSpread, 50, hx::kFieldHalationSpread, 43, ""},
           {kGrainHalationSpread, 10, hx::kFieldHalationSpread, 7, ""},
           {kGrainHalationSpread, 100, hx::kFieldHalationSpread, 100, ""},
           {kGrainHalationSpread, -10, hx::kFieldHalationSpread, 0, "clamped"},
           {kGrainHalationGlow, 50, hx::kFieldHalationGlow, 37, ""},
           {kGrainHalationGlow, -300, hx::kFieldHalationGlow, 100, "no clamp before squaring"},
           {kGrainHalationStrength, 100, hx::kFieldHalationStrength, 128, ""},
           {kGrainBloomSpread, 50, hx::kFieldBloomSpread, 37, ""},
           {kGrainBloomLimiter, 50, hx::kFieldBloomLimiter, 250, ""},
           {kGrainBloomLimiter, 10, hx::kFieldBloomLimiter, 10, ""},
           {kGrainBloomLimiter, 5, hx::kFieldBloomLimiter, 2, ""},
           {kGrainBloomLimiter, 0, hx::kFieldBloomLimiter, 1, "at least 1"},
           {kGrainBloomSmoothness, 1, hx::kFieldBloomSmoothness, 5, ""},
           {kGrainBloomSmoothness, 50, hx::kFieldBloomSmoothness, 35, ""},
           {kGrainBloomSmoothness, 100, hx::kFieldBloomSmoothness, 50, ""},
           {kGrainBloomSmoothness, -4, hx::kFieldBloomSmoothness, 1, "negative"},
           {kGrainBloomStrength, 120, hx::kFieldBloomStrength, 100, "clamped"},
           {kGrainShadowStrength, 50, hx::kFieldShadowStrength, 512, ""},
           {kGrainHighlightStrength, 100, hx::kFieldHighlightStrength, 1024, ""},
           {kGrainShadowBlueYellow, -250, hx::kFieldShadowBlueYellow, -256, "clamped"},
           {kGrainHighlightGreenRed, 150, hx::kFieldHighlightGreenRed, 192, "range 256"},
           {kGrainToningMidPoint, 150, hx::kFieldToningMidPoint, 128, "range 128"},
           {kGrainShadowToning, 17, hx::kFieldShadowToning, 16, "clamped"},
           {kGrainHighlightToning, 1, hx::kFieldSameAsShadows, 1, "Same As Shadows"},
           {kGrainHighlightToning, 1, hx::kFieldHighlightToning, 1, "Same As Shadows"},
           {kGrainHighlightToning, 2, hx::kFieldSameAsShadows, 0, ""},
           {kGrainHighlightToning, 18, hx::kFieldHighlightToning, 17, "clamped"},
           {kGrainCurveBase, 9, hx::kFieldCurveBase, 5, "clamped"},
           {kGrainShadows, 50, hx::kFieldShadows, 128, ""},
           {kGrainContrast, -100, hx::kFieldContrast, -256, ""},
           {kGrainMidPoint, 100, hx::kFieldMidPoint, 128, "range 128"},
           {kGrainBalance, 100, hx::kFieldBalance, 256, "range 256"},
           {kGrainMasterHue, 100, hx::kFieldMasterHue, 569, ""},
           {kGrainMasterHue, 180, hx::kFieldMasterHue, 1024, "1024.2 clamped"},
           {kGrainMasterHue, -10, hx::kFieldMasterHue, -56, ""},
           {kGrainMasterSaturation, 100, hx::kFieldMasterSaturation, 128, ""},
           {kGrainHueReds, 7, hueReds, 12, "slot 0"},
           {kGrainHueReds, 180, hueReds, 324, ""},
           {kGrainHueReds + 1, 100, hueReds + 2, 180, "Yellows: slot 2"},
           {kGrainHueReds + 5, -180, hueReds + 7, -324, "Magentas: slot 7"},
           {kGrainSaturationReds + 3, 50, hx::kFieldSaturationShifts + 5, 64, "Cyans: slot 5"},
           {kGrainLuminanceReds + 4, 50, lumaReds + 6, 64, "Blues: range 128"},
           {kGrainLuminanceReds + 5, 50, lumaReds + 7, 128, "Magentas: range 256"},
           {kGrainColorBalanceReds + 2, 50, hx::kFieldColorBalance + 4, 64, "Greens: slot 4"},
           {kGrainColorResponseReds + 5, -100, hx::kFieldColorResponse + 7, -128, ""},
           {kGrainSkinProtect, 150, hx::kFieldSkinProtect, 100, "clamped"},
           {kGrainSkinWarmth, -150, hx::kFieldSkinWarmth, -100, "clamped"},
           {kGrainSkinTint, 30, hx::kFieldSkinTint, 30, ""},
           {kGrainBlendAmount, 100, hx::kFieldBlendAmount, 128, ""},
           {kGrainBlendAmount, 50, hx::kFieldBlendAmount, 64, ""},
           {kGrainLutFormat, -1, hx::kFieldLutSize, 17, ""},
           {kGrainLutFormat, 0, hx::kFieldLutSize, 17, ""},
           {kGrainLutFormat, 1, hx::kFieldLutSize, 33, ""},
           {kGrainLutFormat, 2, hx::kFieldLutSize, 65, ""},
           {kGrainLutFormat, 9, hx::kFieldLutSize, 65, ""},
           {kGrainStyle, 30, hx::kFieldStyleChoice, 21, "clamped to the style list"},
           {kGrainStyleIdBytes, -1, hx::kFieldStyleIndex, 0, "clamped to the style list"},
           {kGrainStyleIdBytes, 5, hx::kFieldStyleIndex, 5, "resolved index"},
           {kGrainFirstSlider + 4, 150, hx::kFieldStyleSliders + 4, 150, "sliders unchanged"},
           {kGrainLastSlider, -7, hx::kFieldStyleSliders + 19, -7, "sliders unchanged"},
           {kGrainApplyStyles, 3, hx::kFieldApplyStyles, 1, "switch"},
           {kGrainToneCurve, -1, hx::kFieldToneCurve, 0, "switch"},
           // Host values far outside every range clamp instead of overflowing.
           {kGrainTemperature, kMax, hx::kFieldTemperature, 10000, "largest int32"},
           {kGrainPreviewOffset, kMin, hx::kFieldSplitOffset, -128, "smallest int32"},
           {kGrainMasterHue, kMax, hx::kFieldMasterHue, 1024, "largest int32"},
           {kGrainScale, kMax, hx::kFieldGrainSize, 8408, "largest int32"},
           {kGrainSoftness, kMin, hx::kFieldGrainSoftness, 0, "smallest int32"},
           {kGrainShadowResponse, kMin, hx::kFieldGrainShadows, -128, "smallest int32"},
           {kGrainHalationSpread, kMax, hx::kFieldHalationSpread, 100, "largest int32"},
           {kGrainHalationGlow, kMin, hx::kFieldHalationGlow, 100, "smallest int32"},
           {kGrainBloomLimiter, kMin, hx::kFieldBloomLimiter, 1000, "smallest int32"},
           {kGrainBloomSmoothness, kMax, hx::kFieldBloomSmoothness, 50, "largest int32"},
           {kGrainBloomSmoothness, kMin, hx::kFieldBloomSmoothness, 1, "smallest int32"},
       }) {
    // A fresh record for each row, so that no result depends on an earlier call or on a style.
    GrainRecord record = recordWithoutStyles();
    // Out-of-range values are clamped and still count as handled; they are not refused.
    EXPECT_TRUE(mapGrainParam(c.id, &record, c.value)) << c.id << " " << c.value;
    EXPECT_EQ(record[c.field], c.stored) << c.id << " " << c.value << ": " << c.why;
  }
}

TEST(GrainParams, FormatSetsTheFormatSwitchAndIndex) {
  struct Case {
    std::int32_t value;
    std::int32_t set;
    std::int32_t index;
  };
  // Any value but 0 sets the switch, and the index is the value less one, held to 0 to 3. So 5
  // gives 4, cut to 3, and -1 gives -2, raised to 0 with the switch still on.
  for (const Case& c : std::initializer_list<Case>{
           {0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {4, 1, 3}, {5, 1, 3}, {-1, 1, 0}}) {
    GrainRecord record = recordWithoutStyles();
    ASSERT_TRUE(mapGrainParam(kGrainFormat, &record, c.value));
    EXPECT_EQ(record[hx::kFieldFilmFormatOn], c.set) << c.value;
    EXPECT_EQ(record[hx::kFieldFilmFormat], c.index) << c.value;
  }
}

// With Apply Styles on, the selected style's slider values enter the values they drive.
TEST(GrainParams, TheSelectedStyleAdjustsTheValuesItDrives) {
  struct Case {
    // A position in the style list: 0 is Color, 1 Monochrome and 18 Infrared Black & White.
    std::int32_t style;
    // Given as a parameter id, not as an offset among the sliders; the loop below turns it into a
    // field.
    std::int32_t slider;
    std::int32_t position;
    std::int32_t id;
    std::int32_t value;
    // For graded values one call fills two fields, the user's and the style's, so the same input
    // appears in separate rows.
    std::int32_t field;
    std::int32_t stored;
    const char* why;
  };
  // Intensity multiplies: 150 percent times a style value of 200 gives 300, cut to 200. Shadows
  // stay apart: the user's 40 * 2.56 = 102.4 is stored as 102 and the style's 20 * 2.56 = 51.2 as
  // 51. Monochrome is replaced by the style's value whatever the user set. Colour balance is added
  // before scaling: 50 - 100 = -50, times 1.28, gives -64.
  for (const Case& c : std::initializer_list<Case>{
           // "Color": its Grain slider (39) gives Intensity 0 .. 100 .. 200 %.
           {0, 39, 75, kGrainIntensity, 100, hx::kFieldGrainIntensity, 150, "style value 150"},
           {0, 39, 100, kGrainIntensity, 150, hx::kFieldGrainIntensity, 200, "300 clamped"},
           {0, 39, 0, kGrainIntensity, 100, hx::kFieldGrainIntensity, 0, "style value 0"},
           // Graded values keep the user's value; the style's goes into its own field.
           {0, 27, 50, kGrainShadows, 40, hx::kFieldShadows, 102, "user's value"},
           {0, 27, 50, kGrainShadows, 40, hx::kFieldStyleShadows, 0, "neutral style value"},
           {0, 27, 100, kGrainShadows, 40, hx::kFieldStyleShadows, 51, "style value 20"},
           {0, 28, 0, kGrainBrightness, 0, hx::kFieldStyleBrightness, -76, "style value -30"},
           {2, 30, 100, kGrainHueReds + 5, 0, hx::kFieldStyleHueShifts + 7, 18, "style 10"},
           {2, 30, 100, kGrainLuminanceReds + 4, 0, hx::kFieldStyleLuminanceShifts + 6, -76,
            "style -60"},
           // Monochrome takes the style's value.
           {0, 27, 50, kGrainMonochrome, 1, hx::kFieldMonochrome, 0, "style value 0"},
           {1, 27, 50, kGrainMonochrome, 0, hx::kFieldMonochrome, 1, "style value 1"},
           // Other driven values add the style's value: B&W colour balance of "Infrared".
           {18, 26, 100, kGrainColorBalanceReds, 50, hx::kFieldColorBalance, -64, "50 - 100"},
           {18, 26, 0, kGrainColorBalanceReds, 50, hx::kFieldColorBalance, 64, "50 + 0"},
           // A value the style does not drive is left as it is.
           {0, 27, 100, kGrainHueReds, 7, hx::kFieldHueShifts, 12, "not driven by Color"},
       }) {
    // A new record starts with Apply Styles on, so the switch need not be set here.
    GrainRecord record;
    record[hx::kFieldStyleIndex] = c.style;
    // Written straight into the record and before the call, because the conversion reads the
    // slider from there. Slider 39 lies 13 fields after the first one, 26.
    record[hx::kFieldStyleSliders + c.slider - kGrainFirstSlider] = c.position;
    ASSERT_TRUE(mapGrainParam(c.id, &record, c.value));
    EXPECT_EQ(record[c.field], c.stored) << c.id << " " << c.value << ": " << c.why;
  }
}

TEST(GrainParams, StylesChangeNothingWhileApplyStylesIsOff) {
  GrainRecord record = recordWithoutStyles();
  // With styles on, this position would double the intensity, and Color would force Monochrome
  // back to 0; both must keep the user's value here.
  record[hx::kFieldStyleSliders + 39 - kGrainFirstSlider] = 100;
  ASSERT_TRUE(mapGrainParam(kGrainIntensity, &record, 80));
  ASSERT_TRUE(mapGrainParam(kGrainMonochrome, &record, 1));
  ASSERT_TRUE(mapGrainParam(kGrainShadows, &record, 50));
  EXPECT_EQ(record[hx::kFieldGrainIntensity], 80);
  EXPECT_EQ(record[hx::kFieldMonochrome], 1);
  EXPECT_EQ(record[hx::kFieldStyleShadows], 0);
}

TEST(GrainParams, IdsWithoutAFieldStoreNothing) {
  // Besides group heads, group ends and buttons, these are the second to fourth bytes of the two
  // kept identities, 11 to 13 and 23 to 25. The first bytes, 10 and 22, are missing from the list
  // on purpose: their ids carry the resolved index and do store a field.
  for (const std::int32_t id : {0, 1, 2, 3, 6, 7, 8, 11, 12, 13, 18, 19, 23, 24, 25, 46, 47, 48,
                                66, 67, 72, 77, 78, 85, 86, 147, 148, 150, 151, 154, 155, 160, -1,
                                kMax, kMin}) {
    GrainRecord record;
    // An id with nothing to store still returns true. The value 77 equals none of a new record's
    // starting values, so a stray write would show.
    EXPECT_TRUE(mapGrainParam(id, &record, 77)) << id;
    EXPECT_EQ(record, GrainRecord{}) << id << " leaves the record unchanged";
  }
  // A missing record is refused, in contrast to an id without a field.
  EXPECT_FALSE(mapGrainParam(kGrainGamma, nullptr, 50)) << "no record";
}

// ---- The parameter list ----------------------------------------------------------------

TEST(GrainParams, TheListIsConsistent) {
  const Params params = grainParams({});
  // The flat list holds pointers into params, so params has to outlive it.
  const std::vector<const Param*> entries = entriesOf(params);

  std::vector<std::int32_t> ids;
  // Group id to end id. An end id is reserved for closing the group and has no entry of its own,
  // so it is collected here and checked apart.
  std::map<std::int32_t, std::int32_t> ends;
  for (const Param* param : entries) {
    const std::int32_t id = idOf(*param);
    ids.push_back(id);
    EXPECT_GE(id, 1);
    EXPECT_LT(id, kGrainParamIdLimit);
    if (const auto* value = std::get_if<ParamValue>(param)) {
      EXPECT_LE(value->min, value->defaultValue) << id;
      EXPECT_LE(value->defaultValue, value->max) << id;
      EXPECT_EQ(value->scale, 1.0f) << id;
    }
    if (const auto* choice = std::get_if<ParamChoice>(param)) {
      // Options travel as one string with '|' between them, so two separators mean three labels.
      // The count must agree, or a position could point past the last label.
      const auto labels = std::count(choice->options.begin(), choice->options.end(), '|') + 1;
      EXPECT_EQ(labels, choice->optionCount) << id;
      // -1 is allowed and means that nothing is chosen yet; the style and LUT choices use it.
      EXPECT_GE(choice->defaultValue, -1) << id;
      EXPECT_LT(choice->defaultValue, choice->optionCount) << id;
    }
    if (const auto* button = std::get_if<ParamButton>(param)) {
      EXPECT_EQ(button->buttonText, button->name) << id;
      test::GrainParamsBinding binding;
      // Asserted first, because calling an empty action would throw.
      ASSERT_TRUE(button->action) << id;
      EXPECT_FALSE(button->action(binding)) << id;
    }
    if (const auto* group = std::get_if<ParamGroup>(param)) ends[group->id] = group->endId;
    EXPECT_TRUE(std::visit([](const auto& entry) { return entry.enabled; }, *param)) << id;
  }

  std::set<std::int32_t> unique(ids.begin(), ids.end());
  // A set drops repeats, so a duplicate id makes it smaller than the list.
  EXPECT_EQ(unique.size(), ids.size()) << "ids are unique";
  EXPECT_EQ(unique.count(72), 0u);
  EXPECT_EQ(ends, (std::map<std::int32_t, std::int32_t>{{3, 6},
                                                        {7, 18},
                                                        {19, 47},
                                                        {48, 66},
                                                        {67, 77},
                                                        {78, 85},
                                                        {86, 147},
                                                        {148, 150},
                                                        {151, 155}}));
  // Every id up to the limit is an entry or a group's end, except 72.
  for (std::int32_t id = 1; id < kGrainParamIdLimit; ++id) {
    const bool isEnd = std::any_of(ends.begin(), ends.end(),
                                   [&](const auto& group) { return group.second == id; });
    // Both sides must agree: 6 closes group 3, so it has no entry and is an end, while 5 has an
    // entry and is not. A new id therefore needs either an entry or a group to close.
    EXPECT_EQ(unique.count(id) == 1, !isEnd && id != 72) << id;
  }

  // Only the outermost entries: ids 1 and 2, then the nine groups. As every group id appears here,
  // no group lies inside another.
  std::vector<std::int32_t> topLevel;
  for (const Param& param : params.entries) topLevel.push_back(idOf(param));
  EXPECT_EQ(topLevel, (std::vector<std::int32_t>{1, 2, 3, 7, 19, 48, 67, 78, 86, 148, 151}));
}

TEST(GrainParams, HiddenAndOpenAtFirst) {
  const Params params = grainParams({});
  std::set<std::int32_t> hidden;
  std::set<std::int32_t> open;
  for (const Param* param : entriesOf(params)) {
    // The flag is read through a generic visitor, so each kind of entry must have a member of that
    // name.
    if (std::visit([](const auto& entry) { return entry.secret; }, *param)) {
      hidden.insert(idOf(*param));
    }
    if (const auto* group = std::get_if<ParamGroup>(param); group != nullptr && group->open) {
      open.insert(group->id);
    }
  }
  // Includes the bytes of the two identities, 10 to 13 and 22 to 25, which the host keeps but the
  // user should not edit, and 63 to 65, whose values are stored as 0 whatever the host sends.
  std::set<std::int32_t> expected{1, 2, 10, 11, 12, 13, 22, 23, 24, 25, 63, 64, 65, 87};
  // Of the twenty style sliders just 27, 28 and 39 start visible; they are sliders of Color, the
  // first style.
  for (std::int32_t id = 26; id <= 45; ++id) {
    if (id != 27 && id != 28 && id != 39) expected.insert(id);
  }
  for (std::int32_t id = 132; id <= 146; ++id) expected.insert(id);
  EXPECT_EQ(hidden, expected);
  // The other six groups start closed.
  EXPECT_EQ(open, (std::set<std::int32_t>{7, 19, 148}));
}

TEST(GrainParams, GroupMembersInOrder) {
  const Params params = grainParams({});
  const std::vector<const Param*> entries = entriesOf(params);
  // Gives a group's direct children in order. An id that is missing or is no group gives an empty
  // list, so the comparison below fails plainly instead of reading through null.
  const auto members = [&](std::int32_t groupId) {
    std::vector<std::int32_t> ids;
    const auto* group = std::get_if<ParamGroup>(entryWithId(entries, groupId));
    if (group == nullptr) return ids;
    for (const Param& param : group->children.entries) ids.push_back(idOf(param));
    return ids;
  };
  // Both ends are included, so 8 to 17 gives ten ids.
  const auto range = [](std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
  };
  EXPECT_EQ(members(3), (std::vector<std::int32_t>{4, 5}));
  EXPECT_EQ(members(7), range(8, 17));
  EXPECT_EQ(members(19), range(20, 46));
  EXPECT_EQ(members(48), range(49, 65));
  // The order is that of the controls and not of the ids: 76 comes third, and 70 follows 75.
  // Sorting this group by id would rearrange what the user sees.
  EXPECT_EQ(members(67), (std::vector<std::int32_t>{68, 69, 76, 71, 75, 70, 73, 74}));
  EXPECT_EQ(members(78), (std::vector<std::int32_t>{79, 80, 84, 82, 83, 81}));
  std::vector<std::int32_t> grading = range(88, 108);
  // Ids 156 to 159 belong in the middle of this group although they are numbered beyond its end,
  // 147. Membership comes from the nesting, not from a span of ids.
  for (const std::int32_t id : {87, 109, 110, 156, 157, 158, 159}) grading.push_back(id);
  for (std::int32_t id = 111; id <= 146; ++id) grading.push_back(id);
  EXPECT_EQ(members(86), grading);
  EXPECT_EQ(members(148), (std::vector<std::int32_t>{149}));
  EXPECT_EQ(members(151), (std::vector<std::int32_t>{152, 153, 154}));
}

TEST(GrainParams, NamesRangesAndKinds) {
  const Params params = grainParams({});
  const std::vector<const Param*> entries = entriesOf(params);
  struct Case {
    std::int32_t id;
    std::string_view name;
    // Bounds in the units the user sees, before a conversion: Exposure runs from -3 to 3 here, yet
    // its field holds -300 for the lower end.
    std::int32_t min;
    std::int32_t max;
    std::int32_t defaultValue;
    ParamType type;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1, "", 0, 1000000, 0, kParamInt},
           {5, "Offset", -100, 100, 0, kParamDouble},
           {10, "Input LUT", 0, 255, 0, kParamInt},
           {14, "Gamma", -1, 1, 0, kParamDouble},
           {15, "Exposure", -3, 3, 0, kParamDouble},
           {20, "Apply Styles", 0, 1, 1, kParamBoolStatic},
           {25, "Style", 0, 255, 0, kParamInt},
           {26, "Effect", 0, 100, 50, kParamDouble},
           {39, "Grain", 0, 100, 50, kParamDouble},
           {41, "Random 2", 0, 100, 50, kParamDouble},
           {45, "", 0, 100, 50, kParamDouble},
           {51, "Scale", 1, 100, 10, kParamDouble},
           {54, "Intensity", 0, 100, 100, kParamPercent},
           {59, "Density", 1, 10, 2, kParamDouble},
           {63, "Dark/Light", -100, 100, 0, kParamInt},
           {74, "Saturation", 0, 100, 100, kParamDouble},
           {76, "Strength", 0, 100, 50, kParamPercent},
           {83, "Smoothness", 0, 100, 50, kParamDouble},
           {92, "Strength", 0, 100, 50, kParamPercent},
           {107, "Luma/Color Balance", -100, 100, 0, kParamDouble},
           {110, "Master Hue", -180, 180, 0, kParamDouble},
           {112, "Reds", -180, 180, 0, kParamDouble},
           {117, "Magentas", -180, 180, 0, kParamDouble},
           {120, "Yellows", -100, 100, 0, kParamDouble},
           {139, "Magentas", -100, 100, 0, kParamDouble},
           {140, "Color Response", 0, 1, 1, kParamBoolStatic},
           {149, "Blend Amount", 0, 100, 100, kParamPercent},
           {157, "Protect", 0, 100, 100, kParamPercent},
           {159, "Tint", -100, 100, 0, kParamDouble},
       }) {
    // Null both for a missing id and for an entry of another kind, so a value turned into a choice
    // is caught as well.
    const auto* value = std::get_if<ParamValue>(entryWithId(entries, c.id));
    ASSERT_NE(value, nullptr) << c.id;
    EXPECT_EQ(value->name, c.name) << c.id;
    EXPECT_EQ(value->min, c.min) << c.id;
    EXPECT_EQ(value->max, c.max) << c.id;
    EXPECT_EQ(value->defaultValue, c.defaultValue) << c.id;
    EXPECT_EQ(value->type, c.type) << c.id;
  }
  // Only "Gamma" and "Exposure" reach the binding multiplied by 100.
  std::vector<std::int32_t> narrowDoubles;
  for (const Param* param : entries) {
    const auto* value = std::get_if<ParamValue>(param);
    // Selects the non-integer, non-switch values whose bounds both lie within -9 to 9. Density,
    // from 1 to 10, just misses and so arrives unscaled.
    if (value != nullptr && value->type != kParamInt && value->type != kParamBool &&
        value->type != kParamBoolStatic && value->min >= -9 && value->max <= 9) {
      narrowDoubles.push_back(value->id);
    }
  }
  // Another value with so narrow a range would show up here, and its conversion would have to
  // expect input times 100.
  EXPECT_EQ(narrowDoubles, (std::vector<std::int32_t>{14, 15}));
}

TEST(GrainParams, FixedChoices) {
  const Params params = grainParams({});
  const std::vector<const Param*> entries = entriesOf(params);
  struct Case {
    std::int32_t id;
    std::string_view options;
    std::int32_t defaultValue;
  };
  // A label's position is the value mapGrainParam receives, so the order must match the
  // conversions. Id 50 starts at 2, 16mm, and id 53 at 3, ISO 400. Id 93 has Same As Shadows
  // inserted at 1, which moves its tones one place up against id 89, and the three labels of id
  // 153 match the sizes 17, 33 and 65.
  for (const Case& c : std::initializer_list<Case>{
           {4, "None|Split View|Side-by-Side", 0},
           {50, "Custom|8mm|16mm|35mm|70mm", 2},
           {53, "Custom|ISO 100|ISO 200|ISO 400|ISO 800|Luma Noise|Color Noise", 3},
           {89,
            "Custom|Sepia|Copper|Kallitype|Selenium|Silver Gelatin|Palladium|Platinum|Silver|"
            "Cyanotype|Red|Magenta|Blue|Green|Olive|Yellow",
            0},
           {93,
            "Custom|Same As Shadows|Sepia|Copper|Kallitype|Selenium|Silver Gelatin|Palladium|"
            "Platinum|Silver|Cyanotype|Red|Magenta|Blue|Green|Olive|Yellow",
            0},
           {99,
            "Linear|Medium Contrast|Strong Contrast|Low Contrast|Lift Shadows|Restore Highlights",
            0},
           {153, "17x17x17|33x33x33|65x65x65", 0},
       }) {
    const auto* choice = std::get_if<ParamChoice>(entryWithId(entries, c.id));
    ASSERT_NE(choice, nullptr) << c.id;
    EXPECT_EQ(choice->options, c.options) << c.id;
    EXPECT_EQ(choice->defaultValue, c.defaultValue) << c.id;
    // These choices carry no explicit value list, unlike the style choice.
    EXPECT_FALSE(choice->valueList.has_value()) << c.id;
  }
  for (const auto& [id, name] : std::initializer_list<std::pair<std::int32_t, std::string_view>>{
           {8, "Select LUT Folder"}, {46, "Inspire Me"}, {154, "Save LUT File"}}) {
    const auto* button = std::get_if<ParamButton>(entryWithId(entries, id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->name, name);
  }
}

TEST(GrainParams, TheStyleChoiceListsTheStyles) {
  const Params params = grainParams({});
  // The flat list is a temporary that ends with this statement, but the pointer it gives leads
  // into params, which stays alive.
  const auto* style = std::get_if<ParamChoice>(entryWithId(entriesOf(params), kGrainStyle));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->optionCount, 22);
  // Starts with no style chosen; 0 would already mean Color.
  EXPECT_EQ(style->defaultValue, -1);
  EXPECT_TRUE(style->options.starts_with("Color|Monochrome|Color Chrome Film|"));
  EXPECT_TRUE(style->options.ends_with("|Creative Mix|Creative Mix 2"));
  ASSERT_TRUE(style->valueList.has_value());
  ASSERT_EQ(style->valueList->size(), 22u);
  for (std::size_t i = 0; i < 22; ++i) {
    // Each style's value equals its position, so the host's choice can serve directly as an index
    // from 0 to 21.
    EXPECT_EQ((*style->valueList)[i].value, static_cast<std::int32_t>(i));
  }
  // Ties position 18 to the style whose colour balance the style test above expects there.
  EXPECT_EQ((*style->valueList)[18].label, "Infrared Black & White");
}

TEST(GrainParams, TheInputLutChoiceListsTheLoadedLuts) {
  struct Case {
    std::vector<std::string> names;
    std::string options;
    std::int32_t count;
  };
  // "None" comes first, so a LUT's option is its list position plus one, the numbering
  // reloadKeepingChoice uses. A '|' inside a name would split it, so each becomes a space:
  // "a|b||c" turns into "a b  c" with two spaces, and the count stays 3 where raw text would give
  // 6.
  for (const Case& c : std::initializer_list<Case>{
           {{}, "None", 1},
           {{"Warm", "Kodak 2383"}, "None|Warm|Kodak 2383", 3},
           {{"a|b||c", "d"}, "None|a b  c|d", 3},
       }) {
    const Params params = grainParams(c.names);
    const auto* lut = std::get_if<ParamChoice>(entryWithId(entriesOf(params), kGrainInputLut));
    ASSERT_NE(lut, nullptr);
    EXPECT_EQ(lut->options, c.options);
    EXPECT_EQ(lut->optionCount, c.count);
    // Even with LUTs loaded nothing is preselected; the conversion stores -1 as choice 0, the
    // "None" entry.
    EXPECT_EQ(lut->defaultValue, -1);
  }
}

}  // namespace
}  // namespace pluginroot
