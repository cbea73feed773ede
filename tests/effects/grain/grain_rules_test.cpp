// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "effects/grain/grain_identity.h"
#include "effects/grain/grain_params.h"
#include "effects/grain/grain_test_support.h"

namespace pluginroot {
namespace {

using hx::GrainRecord;

// Record fields set for one case, the rest as a new record holds them.
using Fields = std::map<std::int32_t, std::int32_t>;

// Starts from a new record, so a case names only the fields that differ from the defaults, and an
// empty list tests the defaults themselves.
GrainRecord recordWith(const Fields& fields) {
  GrainRecord record;
  for (const auto& [field, value] : fields) record[field] = value;
  return record;
}

TEST(GrainRules, EnableRules) {
  struct Case {
    std::int32_t id;
    Fields fields;
    bool enabled;
  };
  const Fields grainOn{{hx::kFieldGrainOn, 1}};
  const Fields colour{{hx::kFieldHslAdjustments, 1}};
  const Fields mono{{hx::kFieldMonochrome, 1}, {hx::kFieldBwAdjustments, 1}};
  // The first set comes in by value, so the shared base is not changed. map::insert skips keys
  // that are already present, so on a clash the base value wins: the second set can add fields but
  // can't override one, such as setting kFieldMonochrome to 0 on top of mono.
  const auto with = [](Fields fields, const Fields& more) {
    fields.insert(more.begin(), more.end());
    return fields;
  };
  // Halation and B&W colour response count as on only at exactly 1: a field value of 2 leaves
  // their parameters disabled. Monochrome depends on several fields at once: with HSL adjustments
  // on it is still disabled while styles are applied, but style index 22, which the visibility
  // rules treat like -1, frees it. Id 39 needs Add Grain under the default style but not under
  // style 20. Same As Shadows disables the highlight strength and leaves the highlight choice
  // itself enabled.
  for (const Case& c : std::initializer_list<Case>{
           {kGrainPreviewOffset, {}, false},
           {kGrainPreviewOffset, {{hx::kFieldPreviewMode, 1}}, true},
           {kGrainPreviewMode, {}, true},
           // Switches the style sets itself: "Color" drives Monochrome, not the effects.
           {kGrainAddGrain, {}, true},
           {kGrainAddHalation, {}, true},
           {kGrainAddBloom, {}, true},
           {kGrainMonochrome, colour, false},
           {kGrainMonochrome, with(colour, {{hx::kFieldApplyStyles, 0}}), true},
           {kGrainMonochrome, with(colour, {{hx::kFieldStyleIndex, 22}}), true},
           {kGrainMonochrome, {{hx::kFieldApplyStyles, 0}}, false},
           // Film grain.
           {kGrainFormat, {}, false},
           {kGrainFormat, grainOn, true},
           {kGrainFlicker, grainOn, true},
           {kGrainScale, with(grainOn, {{hx::kFieldFilmFormatOn, 1}}), false},
           {kGrainScale, grainOn, true},
           {kGrainSoftness, {}, false},
           {kGrainLuminanceAmount, grainOn, true},
           {kGrainGreenRed, with(grainOn, {{hx::kFieldGrainType, 3}}), false},
           {kGrainDensity, {{hx::kFieldGrainType, 0}}, false},
           // Halation and bloom.
           {kGrainHalationMask, {{hx::kFieldHalationOn, 1}}, true},
           {kGrainHalationStrength, {}, false},
           {kGrainHalationHue, {{hx::kFieldHalationOn, 2}}, false},
           {kGrainBloomStrength, {{hx::kFieldBloomOn, 1}}, true},
           {kGrainBloomMask, {}, false},
           // Toning.
           {kGrainShadowToning, {{hx::kFieldToning, 1}}, true},
           {kGrainShadowToning, {}, false},
           {kGrainShadowBlueYellow, {{hx::kFieldToning, 1}}, true},
           {kGrainShadowGreenRed, {{hx::kFieldToning, 1}, {hx::kFieldShadowToning, 1}}, false},
           {kGrainHighlightGreenRed, {{hx::kFieldToning, 1}, {hx::kFieldHighlightToning, 3}},
            false},
           {kGrainHighlightBlueYellow, {{hx::kFieldToning, 1}}, true},
           {kGrainHighlightStrength, {{hx::kFieldToning, 1}, {hx::kFieldSameAsShadows, 1}}, false},
           {kGrainToningMidPoint, {{hx::kFieldToning, 1}}, true},
           {kGrainHighlightToning, {{hx::kFieldToning, 1}, {hx::kFieldSameAsShadows, 1}}, true},
           // Tone curve.
           {kGrainCurveBase, {{hx::kFieldToneCurve, 1}}, true},
           {kGrainBalance, {}, false},
           {kGrainToneCurve, {}, true},
           // Colour and monochrome sections.
           {kGrainHsl, {}, true},
           {kGrainHsl, mono, false},
           {kGrainMasterHue, colour, true},
           {kGrainSkinTones, with(colour, {{hx::kFieldMonochrome, 1}}), false},
           {kGrainHueReds + 5, colour, true},
           {kGrainHueReds, with(colour, {{hx::kFieldHslHue, 0}}), false},
           {kGrainSaturationReds + 2, with(colour, {{hx::kFieldHslSaturation, 0}}), false},
           {kGrainLuminanceReds + 1, colour, true},
           {kGrainSkinProtect, colour, false},
           {kGrainSkinTint, with(colour, {{hx::kFieldSkinTones, 1}}), true},
           {kGrainBw, {}, false},
           {kGrainBw, {{hx::kFieldMonochrome, 1}}, true},
           {kGrainBwColorBalance, mono, true},
           {kGrainBwColorResponse, {{hx::kFieldMonochrome, 1}}, false},
           {kGrainColorBalanceReds, mono, true},
           {kGrainColorBalanceReds + 5, with(mono, {{hx::kFieldBwColorBalanceOn, 0}}), false},
           {kGrainColorResponseReds + 3, mono, true},
           {kGrainColorResponseReds, with(mono, {{hx::kFieldBwColorResponseOn, 2}}), false},
           // Styles: the Style choice depends on Apply Styles alone; a style's Grain slider
           // also on Add Grain.
           {kGrainStyle, {}, true},
           {kGrainStyle, {{hx::kFieldApplyStyles, 0}}, false},
           {27, {}, true},
           {45, {}, true},
           {27, {{hx::kFieldApplyStyles, 0}}, false},
           {39, {}, false},
           {39, grainOn, true},
           {39, {{hx::kFieldStyleIndex, 20}}, true},
           {kGrainInspireButton, {}, true},
           {kGrainLutFolderButton, {}, true},
       }) {
    const GrainRecord record = recordWith(c.fields);
    EXPECT_EQ(isGrainParamEnabled(c.id, &record), c.enabled) << c.id;
  }
  EXPECT_FALSE(isGrainParamEnabled(kGrainGamma, nullptr));
}

TEST(GrainRules, VisibilityRules) {
  struct Case {
    std::int32_t id;
    Fields fields;
    // Three answers: true hides, false shows, and nullopt leaves the parameter to the host.
    // Comparing optionals keeps false and nullopt apart, so a rule that shows a parameter can't
    // pass for no rule.
    std::optional<bool> hidden;
  };
  // The same slider changes with the style: 26 is hidden under the default style and shown under
  // style 4. With style index 22 or -1 slider 27 gets no answer, yet identity byte 25 stays
  // hidden. Ids 9 and 21 sit just below the byte blocks 10 to 13 and 22 to 25, so they catch a
  // range that starts one too early. kGrainHsl in monochrome is hidden only while styles are
  // applied.
  for (const Case& c : std::initializer_list<Case>{
           // Sliders follow the selected style.
           {27, {}, false},
           {28, {}, false},
           {39, {}, false},
           {30, {}, true},
           {26, {}, true},
           {45, {}, true},
           {26, {{hx::kFieldStyleIndex, 4}}, false},
           {27, {{hx::kFieldStyleIndex, 22}}, std::nullopt},
           {27, {{hx::kFieldStyleIndex, -1}}, std::nullopt},
           // The identity bytes are never shown.
           {10, {}, true},
           {13, {}, true},
           {22, {}, true},
           {25, {{hx::kFieldStyleIndex, 22}}, true},
           // The styles set Monochrome.
           {kGrainMonochrome, {}, true},
           {kGrainMonochrome, {{hx::kFieldApplyStyles, 0}}, false},
           {kGrainHsl, {{hx::kFieldMonochrome, 1}}, true},
           {kGrainHsl, {{hx::kFieldMonochrome, 1}, {hx::kFieldApplyStyles, 0}}, false},
           {kGrainHsl, {}, false},
           // HSL in colour mode, B&W in monochrome mode.
           {kGrainMasterSaturation, {}, false},
           {kGrainLuminanceReds + 5, {{hx::kFieldMonochrome, 1}}, true},
           {kGrainSkinTones, {{hx::kFieldMonochrome, 1}}, true},
           {kGrainSkinTint, {}, false},
           {kGrainBw, {}, true},
           {kGrainColorResponseReds + 5, {}, true},
           {kGrainBwColorBalance, {{hx::kFieldMonochrome, 1}}, false},
           // Everything else is left to the host.
           {kGrainAddGrain, {}, std::nullopt},
           {kGrainGamma, {}, std::nullopt},
           {kGrainFilmGroup, {}, std::nullopt},
           {9, {}, std::nullopt},
           {21, {}, std::nullopt},
       }) {
    const GrainRecord record = recordWith(c.fields);
    EXPECT_EQ(isGrainParamHidden(c.id, &record), c.hidden) << c.id;
  }
  EXPECT_EQ(isGrainParamHidden(27, nullptr), std::nullopt);
}

// A new record refreshes the list to the states a host shows first.
TEST(GrainRules, ANewRecordEnablesAndShows) {
  test::GrainParamsBinding binding;
  const std::unique_ptr<InternalData> data = binding.makeInternalData();
  // The two tables above call the rule functions directly; this test reads the flags from the list
  // that the binding returns, so the answers must also reach the parameters.
  const Params refreshed = binding.applyParams(data->record, binding.allParams());
  std::set<std::int32_t> disabled;
  std::set<std::int32_t> shownSliders;
  for (const Param* param : test::entriesOf(refreshed)) {
    const std::int32_t id = test::idOf(*param);
    if (!std::visit([](const auto& entry) { return entry.enabled; }, *param)) disabled.insert(id);
    const bool secret = std::visit([](const auto& entry) { return entry.secret; }, *param);
    if (id >= kGrainFirstSlider && id <= kGrainLastSlider && !secret) shownSliders.insert(id);
  }
  std::set<std::int32_t> expected{5, 51, 52, 57, 58, 59, 60, 61, 62, 63, 64, 65, 87};
  for (std::int32_t id = 69; id <= 76; ++id) expected.insert(id);
  for (std::int32_t id = 80; id <= 84; ++id) expected.insert(id);
  for (std::int32_t id = 89; id <= 107; ++id) expected.insert(id);
  for (std::int32_t id = 109; id <= 146; ++id) expected.insert(id);
  for (std::int32_t id = 156; id <= 159; ++id) expected.insert(id);
  // 72 lies inside the block 69 to 76 but stays enabled. The section switches must stay enabled as
  // well: disabled, they could not be used to turn their sections on.
  expected.erase(72);
  expected.erase(kGrainToneCurve);
  expected.erase(kGrainHsl);
  EXPECT_EQ(disabled, expected);
  // The sliders of the style a new record selects, the same three the visibility table shows for
  // an empty field list.
  EXPECT_EQ(shownSliders, (std::set<std::int32_t>{27, 28, 39}));
}

// ---- Dependent presets -----------------------------------------------------------------

TEST(GrainRules, DependentValues) {
  // In the toning rows the strength is folded into the colours and then handed back as 50, the
  // neutral value. Sepia's 40 stays 40 at strength 50, doubles to 80 at 100 and drops to 0 at 0.
  // Green/red first gains a tenth of the host's blue/yellow, cut toward zero: 40 + 3 = 43 for a
  // host value of 35, even though the preset replaces that 35 in the output. In the custom row 10
  // - 3 = 7 doubles to 14.
  struct Case {
    const char* what;
    ValueMap in;
    ValueMap expected;  // the ids to look at in the result
  };
  // In the tone curve rows each value is scaled by seven tenths and cut toward zero, 103 also
  // changes sign, and then the curve base adds its offset. Strong Contrast turns 101 = 10 into 7 +
  // 40 = 47 and 103 = 10 into -7 + 20 = 13; Linear turns 104 = -33 into -23. A base past the
  // presets adds nothing. In the HSL and B&W rows a section that is off is zeroed, while switches
  // such as 111 and 156 keep their values.
  for (const Case& c : std::initializer_list<Case>{
           {"tone curve off",
            {{98, 0}, {99, 2}, {100, 50}, {101, 50}, {102, 50}, {103, 50}, {104, 50}, {105, 50},
             {106, 50}, {107, 50}},
            {{100, 0}, {101, 0}, {102, 0}, {103, 0}, {104, 0}, {105, 0}, {106, 0}, {107, 0}}},
           {"tone curve on, Linear: seven tenths",
            {{98, 1}, {99, 0}, {100, 10}, {101, 50}, {102, 100}, {103, 50}, {104, -33}, {105, 0},
             {106, 100}, {107, -100}},
            {{100, 7}, {101, 35}, {102, 70}, {103, -35}, {104, -23}, {105, 0}, {106, 70},
             {107, -70}}},
           {"Medium Contrast",
            {{98, 1}, {99, 1}, {101, 0}, {103, 0}, {105, 0}},
            {{101, 20}, {103, 10}, {105, 0}}},
           {"Strong Contrast",
            {{98, 1}, {99, 2}, {101, 10}, {103, 10}, {105, 10}},
            {{101, 47}, {103, 13}, {105, 7}}},
           {"Low Contrast", {{98, 1}, {99, 3}, {101, 0}, {103, 0}}, {{101, -20}, {103, -10}}},
           {"Lift Shadows", {{98, 1}, {99, 4}, {101, 10}, {103, 0}}, {{101, 7}, {103, -20}}},
           {"Restore Highlights", {{98, 1}, {99, 5}, {105, 0}}, {{105, -20}}},
           {"a curve base past the presets", {{98, 1}, {99, 6}, {101, 10}}, {{101, 7}}},
           {"a curve base without Tone Curve", {{98, 0}, {99, 1}, {101, 10}}, {{101, 0}}},
           {"Sepia at strength 50",
            {{88, 1}, {89, 1}, {90, 0}, {91, 0}, {92, 50}},
            {{90, 40}, {91, 40}, {92, 50}}},
           {"Sepia at strength 100",
            {{88, 1}, {89, 1}, {90, 0}, {91, 0}, {92, 100}},
            {{90, 80}, {91, 80}, {92, 50}}},
           {"Sepia at strength 0",
            {{88, 1}, {89, 1}, {90, 0}, {91, 0}, {92, 0}},
            {{90, 0}, {91, 0}, {92, 50}}},
           {"green/red takes a tenth of the host's blue/yellow",
            {{88, 1}, {89, 1}, {90, 35}, {91, 0}, {92, 50}},
            {{90, 40}, {91, 43}}},
           {"custom shadows",
            {{88, 1}, {89, 0}, {90, -35}, {91, 10}, {92, 100}},
            {{90, -70}, {91, 14}}},
           {"highlights preset: Cyanotype is option 10",
            {{88, 1}, {93, 10}, {94, 0}, {95, 0}, {96, 50}},
            {{94, -75}, {95, -50}, {96, 50}}},
           {"Same As Shadows takes the final shadow values",
            {{88, 1}, {89, 10}, {90, 0}, {91, 0}, {92, 100}, {93, 1}, {94, 5}, {95, 5}, {96, 0}},
            {{90, 60}, {91, 120}, {94, 60}, {95, 120}, {96, 50}}},
           {"toning off",
            {{88, 0}, {89, 1}, {90, 30}, {91, 30}, {92, 50}, {94, 30}, {95, 30}, {96, 50},
             {97, 30}},
            {{90, 0}, {91, 0}, {92, 50}, {94, 0}, {95, 0}, {96, 50}, {97, 0}}},
           {"toning on keeps the mid point", {{88, 1}, {97, 30}}, {{97, 30}}},
           {"HSL off",
            {{108, 0}, {109, 10}, {110, 10}, {111, 1}, {112, 10}, {117, 10}, {118, 1}, {119, 10},
             {124, 10}, {125, 1}, {126, 10}, {131, 10}, {156, 1}, {157, 10}, {159, 10}},
            {{109, 0}, {110, 0}, {111, 1}, {112, 0}, {117, 0}, {118, 1}, {119, 0}, {124, 0},
             {125, 1}, {126, 0}, {131, 0}, {156, 1}, {157, 0}, {159, 0}}},
           {"HSL on, sections by their switches",
            {{108, 1}, {109, 10}, {110, 10}, {111, 1}, {112, 10}, {118, 0}, {119, 10}, {125, 1},
             {131, 10}, {156, 0}, {158, 10}},
            {{109, 10}, {110, 10}, {112, 10}, {119, 0}, {131, 10}, {158, 0}}},
           {"B&W sections",
            {{132, 1}, {133, 1}, {134, 10}, {139, 10}, {140, 0}, {141, 10}, {146, 10}},
            {{134, 10}, {139, 10}, {141, 0}, {146, 0}}},
           {"B&W off", {{132, 0}, {133, 1}, {134, 10}, {140, 1}, {141, 10}}, {{134, 0}, {141, 0}}},
           {"other values pass", {{4, 2}, {54, 77}, {26, 80}}, {{4, 2}, {54, 77}, {26, 80}}},
       }) {
    // Shadows have to be settled before highlights: in the Same As Shadows row 94 and 95 get 60
    // and 120, the shadow colours after strength 100 was applied, and the host's own 5, 5 and
    // strength 0 have no effect.
    const ValueMap out = applyGrainDependentParams(c.in, {});
    // Only the ids a case lists are looked at. The rewrite also adds entries of its own, such as
    // the list positions checked further down, so whole maps would differ.
    for (const auto& [id, value] : c.expected) {
      const auto found = out.find(id);
      ASSERT_NE(found, out.end()) << c.what << ": " << id;
      EXPECT_EQ(found->second, value) << c.what << ": " << id;
    }
  }
}

TEST(GrainRules, DependentValuesDoNotOverflow) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The negation of kMin doesn't fit in 32 bits, so the sign flip of 103 has to be done in a wider
  // type. With strength kMax the factor applied to 90 and 91 is kMax / 50, which takes them far
  // past the range, so the result must clamp and not wrap.
  const ValueMap out = applyGrainDependentParams(
      {{98, 1}, {103, kMin}, {88, 1}, {90, kMax}, {91, kMax}, {92, kMax}}, {});
  EXPECT_GT(out.at(103), 0) << "the sign flips";
  EXPECT_EQ(out.at(90), kMax) << "saturated";
  EXPECT_EQ(out.at(91), kMax) << "saturated";
}

// The hidden bytes hold identities; the rewrite turns them into list positions.
TEST(GrainRules, StoredIdentitiesResolveToPositions) {
  // Spreads an identity over four consecutive ids, the form in which the host keeps it: 10 to 13
  // for a LUT and 22 to 25 for a style.
  const auto bytes = [](std::int32_t first, std::uint32_t id) {
    ValueMap values;
    const std::array<std::int32_t, 4> b = hx::identityBytes(id);
    for (std::int32_t i = 0; i < 4; ++i) values[first + i] = b[i];
    return values;
  };
  // Plays the part of a LUT list: it answers with zero-based positions, and with -1 for an
  // identity it doesn't know.
  const LutIndexOf luts = [](std::uint32_t id) -> std::int32_t {
    if (id == 0x11223344) return 0;
    if (id == 0xCAFEF00D) return 2;
    return -1;
  };
  struct Case {
    const char* what;
    ValueMap in;
    LutIndexOf lutIndexOf;
    // One more than the lookup's position, so that 0 can mean no LUT: position 2 is stored as 3.
    std::int32_t lut;
    // Zero-based position in the style list. An unknown identity falls back to 0, which for styles
    // is a real entry and not a mark for none.
    std::int32_t style;
  };
  ValueMap monoAndLut = bytes(22, hx::styleCode("mono"));
  monoAndLut.merge(bytes(10, 0xCAFEF00D));
  for (const Case& c : std::initializer_list<Case>{
           {"nothing stored", {}, luts, 0, 0},
           {"style Monochrome", bytes(22, hx::styleCode("mono")), luts, 0, 1},
           {"style Creative Mix 2", bytes(22, hx::styleCode("mix2")), luts, 0, 21},
           {"an unknown style", bytes(22, hx::styleCode("gone")), luts, 0, 0},
           {"the first LUT", bytes(10, 0x11223344), luts, 1, 0},
           {"the third LUT and a style", monoAndLut, luts, 3, 1},
           {"an unknown LUT", bytes(10, 0x12345678), luts, 0, 0},
           {"no LUT list", bytes(10, 0xCAFEF00D), {}, 0, 0},
       }) {
    const ValueMap out = applyGrainDependentParams(c.in, c.lutIndexOf);
    // The position replaces the first of the four bytes, so that id holds a byte before the
    // rewrite and a position after it. The entry must exist even for an empty input, as at()
    // throws when it is missing.
    EXPECT_EQ(out.at(kGrainLutIdBytes), c.lut) << c.what;
    EXPECT_EQ(out.at(kGrainStyleIdBytes), c.style) << c.what;
  }
}

}  // namespace
}  // namespace pluginroot
