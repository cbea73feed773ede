// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_params.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "effects/grain/grain_styles.h"
#include "host/param_makers.h"

namespace pluginroot {
namespace {

using hx::GrainRecord;

// ---- The parameter list ----------------------------------------------------------------

constexpr bool kHidden = true;

// The name serves as the entry's label and as the button's caption. The action touches nothing and
// answers false.
ParamButton button(std::string_view name, std::int32_t id) {
  return ParamButton{
      .name = name, .buttonText = name, .id = id, .action = [](vBase&) { return false; }};
}

// The order is that of the ids in a colour run: entry i names the control firstId + i. The record
// keeps its colours in another order, which hx::kColorSlotOf translates when a value is mapped, so
// changing the order here means changing the ids and that table with it.
constexpr std::array<std::string_view, kGrainColorCount> kColorNames = {
    "Reds", "Yellows", "Greens", "Cyans", "Blues", "Magentas"};

// Six colour controls from `firstId`, named after their colours.
void appendColorRun(std::vector<Param>& entries, std::int32_t firstId, std::int32_t range,
                    bool secret = false) {
  // The range is symmetric around a start value of 0, so a range of 180 gives -180 .. 180. The six
  // ids must be consecutive, since gradedRun and run walk them the same way.
  for (std::int32_t i = 0; i < kGrainColorCount; ++i) {
    entries.emplace_back(
        makeValueParam(kColorNames[i], firstId + i, -range, range, 0, kParamDouble, secret));
  }
}

// The four hidden bytes of an identity, all named after the choice they belong to.
void appendIdentityBytes(std::vector<Param>& entries, std::string_view name, std::int32_t firstId) {
  // Takes the ids firstId to firstId + 3, each wide enough for one byte (0 .. 255). They are
  // hidden, so the user sees just the choice whose name they share.
  for (std::int32_t i = 0; i < 4; ++i) {
    entries.emplace_back(makeValueParam(name, firstId + i, 0, 255, 0, kParamInt, kHidden));
  }
}

// The mode's position in the option text is the value that gets mapped. The table clamps it to 0
// .. 2, so a fourth mode needs both the count 3 here and that clamp changed.
ParamGroup viewGroup() {
  return makeGroupParam(
      "Before/After View", kGrainViewGroup, 6, false,
      {makeChoiceParam("Mode", kGrainPreviewMode, "None|Split View|Side-by-Side", 3, 0),
       makeValueParam("Offset", kGrainPreviewOffset, -100, 100, 0, kParamDouble)});
}

// "None" and each loaded LUT; a "|" inside a name would split the option, so it becomes a
// blank.
ParamChoice inputLutChoice(std::span<const std::string> lutNames) {
  // "None" takes position 0, which puts the LUT at index k - 1 at choice k. Names "a|b" and "c"
  // give "None|a b|c" with a count of 3. With no LUTs loaded the choice still has its one option.
  std::string options = "None";
  for (const std::string& name : lutNames) {
    // The blank goes into a copy: the caller's names are read through a const span and stay as
    // they are.
    std::string label = name;
    std::replace(label.begin(), label.end(), '|', ' ');
    options += '|' + label;
  }
  // The count must match the options built above, hence the 1 for "None". A value of -1 that
  // reaches mapGrainParam is stored as 0, because kNotNegative lifts negatives to the "None"
  // position.
  return makeChoiceParam("Input LUT", kGrainInputLut, std::move(options),
                         1 + static_cast<std::int32_t>(lutNames.size()), -1);
}

// Built as a vector first because the identity bytes are appended by a helper and have to sit
// right behind the choice they belong to.
ParamGroup inputGroup(std::span<const std::string> lutNames) {
  std::vector<Param> entries{button("Select LUT Folder", kGrainLutFolderButton),
                             inputLutChoice(lutNames)};
  appendIdentityBytes(entries, "Input LUT", kGrainLutIdBytes);
  // The table's limits for this control and for Exposure are a hundred times those given here: -1
  // .. 1 against -100 .. 100, and -3 .. 3 against -300 .. 300. A change of range here needs the
  // matching clamp in makeConversions changed too.
  entries.emplace_back(makeValueParam("Gamma", kGrainGamma, -1, 1, 0, kParamDouble));
  entries.emplace_back(makeValueParam("Exposure", kGrainExposure, -3, 3, 0, kParamDouble));
  entries.emplace_back(
      makeValueParam("Temperature", kGrainTemperature, -100, 100, 0, kParamDouble));
  entries.emplace_back(makeValueParam("Tint", kGrainTint, -100, 100, 0, kParamDouble));
  return makeGroupParam("Input", kGrainInputGroup, 18, true, std::move(entries));
}

// The option text and the value list are filled in one loop, so option i, value i and position i
// of hx::styleList() are the same style. kStyleIndex clamps to these positions, which makes the
// order of the style list part of what a stored choice means.
ParamChoice styleChoice() {
  const std::vector<hx::Style>& styles = hx::styleList();
  std::string options;
  std::vector<ChoiceValue> values;
  for (std::size_t i = 0; i < styles.size(); ++i) {
    // The separator goes before each name but the first, so the text neither starts nor ends with
    // an empty option.
    if (i != 0) options += '|';
    options += styles[i].name;
    values.push_back({.label = styles[i].name, .value = static_cast<std::int32_t>(i)});
  }
  ParamChoice entry = makeChoiceParam("Style", kGrainStyle, std::move(options),
                                      static_cast<std::int32_t>(styles.size()), -1);
  entry.valueList = std::move(values);
  return entry;
}

// Only the sliders of the first style start shown; the visibility rule takes over once a
// record exists.
bool startsShown(std::int32_t sliderId) {
  // Without a first style no slider counts as shown, and stylesGroup then adds them all hidden.
  const hx::Style* first = hx::styleAt(0);
  if (first == nullptr) return false;
  return std::any_of(first->blocks.begin(), first->blocks.end(),
                     [&](const hx::StyleSliderBlock& block) { return block.sliderId == sliderId; });
}

// The switch and the choice come first, then the style's identity bytes, then one slider for each
// id from kGrainFirstSlider to kGrainLastSlider, whichever style uses it. Showing and hiding
// sliders therefore needs no change to the list itself.
ParamGroup stylesGroup() {
  std::vector<Param> entries{
      makeValueParam("Apply Styles", kGrainApplyStyles, 0, 1, 1, kParamBoolStatic), styleChoice()};
  appendIdentityBytes(entries, "Style", kGrainStyleIdBytes);
  for (std::int32_t id = kGrainFirstSlider; id <= kGrainLastSlider; ++id) {
    // Sliders take their names by distance from the first slider id. An id past the end of
    // kStyleSliderKinds still gets its slider, with an empty name, so the ids keep their places
    // and the table is not read out of bounds.
    const auto row = static_cast<std::size_t>(id - kGrainFirstSlider);
    const std::string_view name =
        row < hx::kStyleSliderKinds.size() ? hx::kStyleSliderKinds[row].name : "";
    entries.emplace_back(makeValueParam(name, id, 0, 100, 50, kParamDouble, !startsShown(id)));
  }
  entries.emplace_back(button("Inspire Me", kGrainInspireButton));
  return makeGroupParam("Styles", kGrainStylesGroup, 47, true, std::move(entries));
}

// For both choices position 0 is "Custom". Format starts at 2, "16mm", and Type at 3, "ISO 400".
// The mapping works on these positions, so reordering the options changes what a stored value
// means.
ParamGroup filmGroup() {
  return makeGroupParam(
      "Film Grain", kGrainFilmGroup, 66, false,
      {makeValueParam("Add Grain", kGrainAddGrain, 0, 1, 1, kParamBoolStatic),
       makeChoiceParam("Format", kGrainFormat, "Custom|8mm|16mm|35mm|70mm", 5, 2),
       makeValueParam("Scale", kGrainScale, 1, 100, 10, kParamDouble),
       makeValueParam("Softness", kGrainSoftness, 0, 100, 0, kParamDouble),
       makeChoiceParam("Type", kGrainType,
                       "Custom|ISO 100|ISO 200|ISO 400|ISO 800|Luma Noise|Color Noise", 7, 3),
       makeValueParam("Intensity", kGrainIntensity, 0, 100, 100, kParamPercent),
       makeValueParam("Velocity", kGrainVelocity, 0, 100, 100, kParamPercent),
       makeValueParam("Flicker", kGrainFlicker, 0, 100, 20, kParamDouble),
       makeValueParam("Luminance", kGrainLuminanceAmount, 0, 100, 20, kParamDouble),
       makeValueParam("Chroma", kGrainChromaAmount, 0, 100, 20, kParamDouble),
       makeValueParam("Density", kGrainDensity, 1, 10, 2, kParamDouble),
       makeValueParam("Shadows", kGrainShadowResponse, -100, 100, 0, kParamDouble),
       makeValueParam("Midtones", kGrainMidtoneResponse, -100, 100, 0, kParamDouble),
       makeValueParam("Highlights", kGrainHighlightResponse, -100, 100, 0, kParamDouble),
       makeValueParam("Dark/Light", kGrainDarkLight, -100, 100, 0, kParamInt, kHidden),
       makeValueParam("Blue/Yellow", kGrainBlueYellow, -100, 100, 0, kParamInt, kHidden),
       makeValueParam("Green/Red", kGrainGreenRed, -100, 100, 0, kParamInt, kHidden)});
}

// Labels such as "Show Mask", "Strength" and "Spread" come back in the bloom group, and others
// repeat inside the grading group. A control is told apart by its id, not by its name.
ParamGroup halationGroup() {
  return makeGroupParam(
      "Halation", kGrainHalationGroup, 77, false,
      {makeValueParam("Add Halation", kGrainAddHalation, 0, 1, 0, kParamBoolStatic),
       makeValueParam("Show Mask", kGrainHalationMask, 0, 1, 0, kParamBoolStatic),
       makeValueParam("Strength", kGrainHalationStrength, 0, 100, 50, kParamPercent),
       makeValueParam("Spread", kGrainHalationSpread, 0, 100, 50, kParamDouble),
       makeValueParam("Glow", kGrainHalationGlow, 0, 100, 50, kParamDouble),
       makeValueParam("Limiter", kGrainHalationLimiter, 0, 100, 50, kParamDouble),
       makeValueParam("Hue", kGrainHalationHue, 0, 100, 50, kParamDouble),
       makeValueParam("Saturation", kGrainHalationSaturation, 0, 100, 100, kParamDouble)});
}

// Controls that share a label with halation don't share its curves: the table gives this limiter a
// squared response and halation's a linear one, and the two spreads differ as well.
ParamGroup bloomGroup() {
  return makeGroupParam(
      "Bloom", kGrainBloomGroup, 85, false,
      {makeValueParam("Add Bloom", kGrainAddBloom, 0, 1, 0, kParamBoolStatic),
       makeValueParam("Show Mask", kGrainBloomMask, 0, 1, 0, kParamBoolStatic),
       makeValueParam("Strength", kGrainBloomStrength, 0, 100, 50, kParamPercent),
       makeValueParam("Spread", kGrainBloomSpread, 0, 100, 50, kParamDouble),
       makeValueParam("Smoothness", kGrainBloomSmoothness, 0, 100, 50, kParamDouble),
       makeValueParam("Limiter", kGrainBloomLimiter, 0, 100, 50, kParamDouble)});
}

// Fifteen names shared by both toning choices. The shadows put one option ahead of them and the
// highlights two, so "Sepia" is choice 1 for shadows and 2 for highlights. Adding a name means
// raising both counts in gradingGroup, now 16 and 17.
constexpr std::string_view kToningPresets =
    "Sepia|Copper|Kallitype|Selenium|Silver Gelatin|Palladium|Platinum|Silver|Cyanotype|Red|"
    "Magenta|Blue|Green|Olive|Yellow";

// The long fixed part is listed directly. The colour runs follow by appending, each placed right
// after the switch it belongs to.
ParamGroup gradingGroup() {
  std::vector<Param> entries{
      makeValueParam("Tint/Toning", kGrainToning, 0, 1, 0, kParamBoolStatic),
      makeChoiceParam("Shadows", kGrainShadowToning, "Custom|" + std::string(kToningPresets), 16,
                      0),
      makeValueParam("Blue/Yellow", kGrainShadowBlueYellow, -100, 100, 0, kParamDouble),
      makeValueParam("Green/Red", kGrainShadowGreenRed, -100, 100, 0, kParamDouble),
      makeValueParam("Strength", kGrainShadowStrength, 0, 100, 50, kParamPercent),
      makeChoiceParam("Highlights", kGrainHighlightToning,
                      "Custom|Same As Shadows|" + std::string(kToningPresets), 17, 0),
      makeValueParam("Blue/Yellow", kGrainHighlightBlueYellow, -100, 100, 0, kParamDouble),
      makeValueParam("Green/Red", kGrainHighlightGreenRed, -100, 100, 0, kParamDouble),
      makeValueParam("Strength", kGrainHighlightStrength, 0, 100, 50, kParamPercent),
      makeValueParam("Mid Point", kGrainToningMidPoint, -100, 100, 0, kParamDouble),
      makeValueParam("Tone Curve", kGrainToneCurve, 0, 1, 0, kParamBoolStatic),
      makeChoiceParam(
          "Curve Base", kGrainCurveBase,
          "Linear|Medium Contrast|Strong Contrast|Low Contrast|Lift Shadows|Restore Highlights", 6,
          0),
      makeValueParam("Brightness", kGrainBrightness, -100, 100, 0, kParamDouble),
      makeValueParam("Contrast", kGrainContrast, -100, 100, 0, kParamDouble),
      makeValueParam("Blacks", kGrainBlacks, -100, 100, 0, kParamDouble),
      makeValueParam("Shadows", kGrainShadows, -100, 100, 0, kParamDouble),
      makeValueParam("Highlights", kGrainHighlights, -100, 100, 0, kParamDouble),
      makeValueParam("Whites", kGrainWhites, -100, 100, 0, kParamDouble),
      makeValueParam("Mid Point", kGrainMidPoint, -100, 100, 0, kParamDouble),
      makeValueParam("Luma/Color Balance", kGrainBalance, -100, 100, 0, kParamDouble),
      makeValueParam("HSL Adjustments", kGrainHsl, 0, 1, 0, kParamBoolStatic),
      makeValueParam("Monochrome", kGrainMonochrome, 0, 1, 0, kParamBoolStatic, kHidden),
      makeValueParam("Master Saturation", kGrainMasterSaturation, -100, 100, 0, kParamDouble),
      makeValueParam("Master Hue", kGrainMasterHue, -180, 180, 0, kParamDouble),
      makeValueParam("Skin Tones", kGrainSkinTones, 0, 1, 0, kParamBoolStatic),
      makeValueParam("Protect", kGrainSkinProtect, 0, 100, 100, kParamPercent),
      makeValueParam("Warmth", kGrainSkinWarmth, -100, 100, 0, kParamDouble),
      makeValueParam("Tint", kGrainSkinTint, -100, 100, 0, kParamDouble),
      makeValueParam("Hue", kGrainHslHue, 0, 1, 1, kParamBoolStatic),
  };
  // Hue shifts span 180 either way and the other runs 100. kHue180 is clamped to match: the end of
  // this range, 180, gives 180 * 180 / 100 = 324, exactly its limit.
  appendColorRun(entries, kGrainHueReds, 180);
  entries.emplace_back(
      makeValueParam("Saturation", kGrainHslSaturation, 0, 1, 1, kParamBoolStatic));
  appendColorRun(entries, kGrainSaturationReds, 100);
  entries.emplace_back(makeValueParam("Luminance", kGrainHslLuminance, 0, 1, 1, kParamBoolStatic));
  appendColorRun(entries, kGrainLuminanceReds, 100);
  // From here to the end of the group the controls are hidden. They keep their ids and their rows
  // in the conversion table, so their values are still mapped.
  entries.emplace_back(
      makeValueParam("B&W Adjustments", kGrainBw, 0, 1, 0, kParamBoolStatic, kHidden));
  entries.emplace_back(
      makeValueParam("Color Balance", kGrainBwColorBalance, 0, 1, 1, kParamBoolStatic, kHidden));
  appendColorRun(entries, kGrainColorBalanceReds, 100, kHidden);
  entries.emplace_back(
      makeValueParam("Color Response", kGrainBwColorResponse, 0, 1, 1, kParamBoolStatic, kHidden));
  appendColorRun(entries, kGrainColorResponseReds, 100, kHidden);
  return makeGroupParam("Color Grading", kGrainGradingGroup, 147, false, std::move(entries));
}

// The full blend of 100 is stored as 128 by kFix128Unsigned, and half of it as 64.
ParamGroup outputGroup() {
  return makeGroupParam(
      "Output", kGrainOutputGroup, 150, true,
      {makeValueParam("Blend Amount", kGrainBlendAmount, 0, 100, 100, kParamPercent)});
}

// The format's position picks the table size through kLutFormat: the starting choice 0 is stored
// as 17.
ParamGroup lutExportGroup() {
  return makeGroupParam(
      "LUT Export", kGrainLutExportGroup, 155, false,
      {makeValueParam("Apply Input LUT", kGrainApplyInputLut, 0, 1, 1, kParamBoolStatic),
       makeChoiceParam("LUT Format", kGrainLutFormat, "17x17x17|33x33x33|65x65x65", 3, 0),
       button("Save LUT File", kGrainSaveLutButton)});
}

// ---- Value conversion ------------------------------------------------------------------

std::int32_t clampTo(std::int64_t x, std::int32_t lo, std::int32_t hi) {
  // Takes 64 bits so that the conversions can multiply before they clamp. With a 32-bit product a
  // large value could overflow and come out with the wrong sign before the limit is applied. `lo`
  // must not be above `hi`.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, lo, hi));
}

// Truncates toward zero and clamps; the clamp comes first so that no float outside the
// int32 range is converted.
std::int32_t truncClamp(float x, std::int32_t lo, std::int32_t hi) {
  // Written as a negated test so that NaN, which fails every comparison, also ends at `lo` and
  // never reaches the integer conversion.
  if (!(x >= static_cast<float>(lo))) return lo;
  if (x > static_cast<float>(hi)) return hi;
  return static_cast<std::int32_t>(x);
}

// Asks the style list on each call, so the limit in kStyleIndex follows the list at run time
// rather than being fixed when the constexpr table is built.
std::int32_t styleCount() { return static_cast<std::int32_t>(hx::styleList().size()); }

using Convert = std::int32_t (*)(std::int64_t);

// Negative values count as off. kNonZero below differs there: -1 gives 0 here and 1 there.
constexpr Convert kSwitch = [](std::int64_t v) { return clampTo(v, 0, 1); };
constexpr Convert kNonZero = [](std::int64_t v) { return v != 0 ? 1 : 0; };
constexpr Convert kZero = [](std::int64_t) { return 0; };
// Limits nothing but the return type: a style's addition is done in 64 bits and may leave the
// int32 range.
constexpr Convert kUnchanged = [](std::int64_t v) { return clampTo(v, INT32_MIN, INT32_MAX); };
constexpr Convert kNotNegative = [](std::int64_t v) { return clampTo(v, 0, INT32_MAX); };
constexpr Convert kPercent = [](std::int64_t v) { return clampTo(v, 0, 100); };
constexpr Convert kSigned100 = [](std::int64_t v) { return clampTo(v, -100, 100); };
// Percent to 128ths, so 100 becomes 128 and 50 becomes 64. Integer division drops the fraction: 1
// gives 128 / 100 = 1.
constexpr Convert kFix128Unsigned = [](std::int64_t v) { return clampTo(128 * v / 100, 0, 128); };
// The grain tone responses use it too: their float form, (float)v * 128 / 100 truncated,
// gives the same for every integer v.
constexpr Convert kFix128 = [](std::int64_t v) { return clampTo(128 * v / 100, -128, 128); };
// Same scale as kFix128 with twice the room: 100 is still 128, and larger values go on growing up
// to 200, which gives 256. The wider limit matters for style values, which aren't bound to the
// user control's range.
constexpr Convert kFix128Wide = [](std::int64_t v) { return clampTo(128 * v / 100, -256, 256); };
constexpr Convert kFix256 = [](std::int64_t v) { return clampTo(256 * v / 100, -256, 256); };
// Strength in 1024ths: the starting value 50 gives 512.
constexpr Convert kFix1024 = [](std::int64_t v) { return clampTo(1024 * v / 100, 0, 1024); };
constexpr Convert kHue180 = [](std::int64_t v) { return clampTo(180 * v / 100, -324, 324); };
// The Master Hue control ends at 180, where 569 * 180 / 100 truncates to 1024, so the clamp meets
// the end of the control's range. 90 gives 512.
constexpr Convert kHue1024 = [](std::int64_t v) { return clampTo(569 * v / 100, -1024, 1024); };
constexpr Convert kWhiteBalance = [](std::int64_t v) { return clampTo(100 * v, -10000, 10000); };
// Allows twice the control's own maximum because the style enters as a percentage: a style value
// of 150 on a user value of 100 gives 150, which a limit of 100 would cut off.
constexpr Convert kIntensity = [](std::int64_t v) { return clampTo(v, 0, 200); };
// The lower limit of 1 holds even when a value of 0 or less comes in, so the stored density is
// never zero.
constexpr Convert kDensity = [](std::int64_t v) { return clampTo(v, 1, 10); };
constexpr Convert kStyleIndex = [](std::int64_t v) { return clampTo(v, 0, styleCount() - 1); };

// Film grain scale: 1800 up to 8408 over the control's 0 .. 100.
constexpr Convert kScale = [](std::int64_t v) {
  // The control's starting value 10 gives 66080 / 100 = 660, stored as 2460. At 100 the sum is
  // 6608 + 1800 = 8408, the upper limit.
  const std::int64_t t = 6608 * v / 100;
  return t < 0 ? 1800 : clampTo(t + 1800, 1800, 8408);
};

// The curves below run in 32-bit float, rounding after each step, so that a project's
// values give exactly the settings they always gave.
constexpr Convert kLimiterLinear = [](std::int64_t v) {
  // Ten steps per unit: 50 gives 500. The lower limit makes 0 come out as 1, so the stored limiter
  // is never zero.
  const auto s = static_cast<float>(clampTo(v, 0, 100));
  return truncClamp(s / 100.0f * 1000.0f, 1, 1000);
};
constexpr Convert kHalationSpread = [](std::int64_t v) {
  // A mix of one part square and three parts linear. For 50 that is 25 + 150 = 175, a quarter of
  // which is 43.75, stored as 43. At 100 the parts are 100 and 300, which gives exactly 100.
  const float share = static_cast<float>(clampTo(v, 0, 100)) / 100.0f;
  const float a = share * share * 100.0f;
  const float b = static_cast<float>(v) * 3.0f;
  return truncClamp((a + b) * 0.25f, 0, 100);
};
constexpr Convert kCurveHalf = [](std::int64_t v) {
  // The mean of the square curve and the straight line: 50 gives (25 + 50) / 2 = 37.5, stored as
  // 37. Both ends of 0 .. 100 map to themselves.
  const auto x = static_cast<float>(v);
  const float share = x / 100.0f;
  return truncClamp((share * share * 100.0f + x) * 0.5f, 0, 100);
};
constexpr Convert kLimiterSquare = [](std::int64_t v) {
  // The square gives finer control at the low end: 50 is stored as 250, where the linear limiter
  // has 500. 100 gives 1000, and 0 is lifted to 1.
  const float share = static_cast<float>(v) / 100.0f;
  return truncClamp(share * share * 1000.0f, 1, 1000);
};
constexpr Convert kSmoothSqrt = [](std::int64_t v) {
  // The factor 25 makes the root five times that of v, so 100 gives 50 and 50 gives 35 (from
  // 35.36). Negative input is answered before the root is taken, and 0 ends at the lower limit 1.
  const auto x = static_cast<float>(25 * v);
  return x < 0.0f ? 1 : truncClamp(std::sqrt(x), 1, 50);
};
// Choices 0, 1 and 2 become 17, 33 and 65 points per edge. Anything outside goes to the nearer
// end.
constexpr Convert kLutFormat = [](std::int64_t v) { return v <= 0 ? 17 : v == 1 ? 33 : 65; };

// How a style's value d for a parameter enters the user's value v.
enum class StyleUse : std::uint8_t {
  // The sum is converted afterwards and so still meets the parameter's clamp: a percentage of 80
  // with a style value of 30 is 110, stored as 100.
  kAdd,       // v + d
  // Integer division: a style value of 50 on a user value of 75 gives 37.
  kPercent,   // d % of v
  // The user can go above the style but not below it: 2 with a style value of 4 gives 4, while 6
  // stays 6.
  kAtLeast,   // max(v, d)
  kReplace,   // d
  // Brightness 50 with a style value of -20 stores 128 in the user's field and -51 in the style's,
  // so later stages can tell the two apart.
  kOwnField,  // v stays; d goes, converted the same way, into the style's own field
};

// One row of the table, found by parameter id. A value first passes through the style as `style`
// says and is then converted into `field`, so style values are in the user's units and not in the
// record's.
struct Conversion {
  Convert convert = nullptr;  // null: the id stores nothing
  std::int32_t field = 0;
  StyleUse style = StyleUse::kAdd;
  // Used for StyleUse::kOwnField alone; the other kinds leave it at 0 and never write through it.
  std::int32_t styleField = 0;
  // A second field some parameters set from the same value.
  Convert secondConvert = nullptr;
  // Read when secondConvert isn't null. The second conversion gets the same styled value as the
  // first, not the first one's result.
  std::int32_t secondField = 0;
};

using ConversionTable = std::array<Conversion, kGrainParamIdLimit>;

constexpr void set(ConversionTable& t, std::int32_t id, std::int32_t field, Convert convert,
                   StyleUse style = StyleUse::kAdd) {
  // Replaces the whole row, so nothing of an earlier entry for the same id survives, and the last
  // one made for an id counts.
  t[id] = Conversion{.convert = convert, .field = field, .style = style};
}

// A graded parameter: the user's value and the style's own value side by side.
constexpr void graded(ConversionTable& t, std::int32_t id, std::int32_t field,
                      std::int32_t styleField, Convert convert) {
  // The one `convert` serves both fields, which keeps the user's and the style's numbers on the
  // same scale.
  t[id] = Conversion{
      .convert = convert, .field = field, .style = StyleUse::kOwnField, .styleField = styleField};
}

constexpr void gradedRun(ConversionTable& t, std::int32_t firstId, std::int32_t field,
                         std::int32_t styleField, Convert convert) {
  for (std::int32_t i = 0; i < kGrainColorCount; ++i) {
    // The id moves on by i while both fields move by the colour's slot, so each colour's two
    // fields stay paired although the record orders colours differently from the controls.
    graded(t, firstId + i, field + hx::kColorSlotOf[i], styleField + hx::kColorSlotOf[i], convert);
  }
}

// Colour runs without a style field. They keep the default StyleUse::kAdd, so a style value for
// one of them would be added to the user's.
constexpr void run(ConversionTable& t, std::int32_t firstId, std::int32_t field, Convert convert) {
  for (std::int32_t i = 0; i < kGrainColorCount; ++i) {
    set(t, firstId + i, field + hx::kColorSlotOf[i], convert);
  }
}

constexpr ConversionTable makeConversions() {
  using namespace hx;
  // Value-initialised: an id given no row below keeps a null `convert`, and mapGrainParam accepts
  // such an id without storing anything. Groups and buttons rely on this.
  ConversionTable t{};
  set(t, kGrainPreviewMode, kFieldPreviewMode, [](std::int64_t v) { return clampTo(v, 0, 2); });
  set(t, kGrainPreviewOffset, kFieldSplitOffset, kFix128);
  set(t, kGrainInputLut, kFieldInputLutChoice, kNotNegative);
  set(t, kGrainLutIdBytes, kFieldInputLutIndex, kNotNegative);
  set(t, kGrainGamma, kFieldGamma, kSigned100);
  set(t, kGrainExposure, kFieldExposure, [](std::int64_t v) { return clampTo(v, -300, 300); });
  set(t, kGrainTemperature, kFieldTemperature, kWhiteBalance);
  set(t, kGrainTint, kFieldTint, kWhiteBalance);
  set(t, kGrainApplyStyles, kFieldApplyStyles, kSwitch);
  set(t, kGrainStyle, kFieldStyleChoice, kStyleIndex);
  set(t, kGrainStyleIdBytes, kFieldStyleIndex, kStyleIndex);
  // Slider values go into the record unscaled, one field per id in the same order. The record
  // needs a field for each id up to kGrainLastSlider.
  for (std::int32_t id = kGrainFirstSlider; id <= kGrainLastSlider; ++id) {
    set(t, id, kFieldStyleSliders + id - kGrainFirstSlider, kUnchanged);
  }

  set(t, kGrainAddGrain, kFieldGrainOn, kSwitch);
  // One choice fills two fields. "Custom" (0) stores 0 in both; "16mm" (2) stores 1 as the switch
  // and 1 as the format, counted from "8mm" as 0. As "Custom" and "8mm" share format 0, the switch
  // is what tells them apart.
  t[kGrainFormat] = Conversion{.convert = kNonZero,
                               .field = kFieldFilmFormatOn,
                               .secondConvert = [](std::int64_t v) { return clampTo(v - 1, 0, 3); },
                               .secondField = kFieldFilmFormat};
  set(t, kGrainScale, kFieldGrainSize, kScale);
  set(t, kGrainSoftness, kFieldGrainSoftness,
      [](std::int64_t v) { return clampTo(4 * v, 0, 400); });
  set(t, kGrainType, kFieldGrainType, [](std::int64_t v) { return clampTo(v, 0, 6); });
  set(t, kGrainIntensity, kFieldGrainIntensity, kIntensity, StyleUse::kPercent);
  set(t, kGrainVelocity, kFieldGrainVelocity, kPercent);
  set(t, kGrainFlicker, kFieldGrainFlicker, kPercent);
  set(t, kGrainLuminanceAmount, kFieldGrainLuminance, kFix128Unsigned, StyleUse::kPercent);
  set(t, kGrainChromaAmount, kFieldGrainChroma, kFix128Unsigned, StyleUse::kPercent);
  set(t, kGrainDensity, kFieldGrainDensity, kDensity, StyleUse::kAtLeast);
  set(t, kGrainShadowResponse, kFieldGrainShadows, kFix128);
  set(t, kGrainMidtoneResponse, kFieldGrainMidtones, kFix128);
  set(t, kGrainHighlightResponse, kFieldGrainHighlights, kFix128);
  // The grain colour controls are kept hidden and have no effect.
  set(t, kGrainDarkLight, kFieldGrainDarkLight, kZero);
  set(t, kGrainBlueYellow, kFieldGrainBlueYellow, kZero);
  set(t, kGrainGreenRed, kFieldGrainGreenRed, kZero);

  set(t, kGrainAddHalation, kFieldHalationOn, kNonZero, StyleUse::kReplace);
  set(t, kGrainHalationMask, kFieldHalationShowMask, kSwitch);
  set(t, kGrainHalationLimiter, kFieldHalationLimiter, kLimiterLinear);
  set(t, kGrainHalationSpread, kFieldHalationSpread, kHalationSpread);
  set(t, kGrainHalationHue, kFieldHalationHue, kFix128Unsigned);
  set(t, kGrainHalationSaturation, kFieldHalationSaturation, kFix128Unsigned);
  set(t, kGrainHalationGlow, kFieldHalationGlow, kCurveHalf);
  set(t, kGrainHalationStrength, kFieldHalationStrength, kFix128Unsigned, StyleUse::kPercent);
  set(t, kGrainAddBloom, kFieldBloomOn, kNonZero);
  set(t, kGrainBloomMask, kFieldBloomShowMask, kSwitch);
  set(t, kGrainBloomLimiter, kFieldBloomLimiter, kLimiterSquare);
  set(t, kGrainBloomSpread, kFieldBloomSpread, kCurveHalf);
  set(t, kGrainBloomSmoothness, kFieldBloomSmoothness, kSmoothSqrt);
  set(t, kGrainBloomStrength, kFieldBloomStrength, kPercent, StyleUse::kPercent);

  set(t, kGrainMonochrome, kFieldMonochrome, kSwitch, StyleUse::kReplace);
  set(t, kGrainToning, kFieldToning, kSwitch);
  set(t, kGrainShadowToning, kFieldShadowToning, [](std::int64_t v) { return clampTo(v, 0, 16); });
  graded(t, kGrainShadowBlueYellow, kFieldShadowBlueYellow, kFieldStyleShadowBlueYellow,
         kFix128Wide);
  graded(t, kGrainShadowGreenRed, kFieldShadowGreenRed, kFieldStyleShadowGreenRed, kFix128Wide);
  graded(t, kGrainShadowStrength, kFieldShadowStrength, kFieldStyleShadowStrength, kFix1024);
  // Position 1, "Same As Shadows", sets the flag; the choice itself is stored beside it. "Sepia"
  // (2) gives a flag of 0 and a toning of 2. Moving that option in gradingGroup needs the
  // comparison changed here.
  t[kGrainHighlightToning] =
      Conversion{.convert = [](std::int64_t v) { return v == 1 ? 1 : 0; },
                 .field = kFieldSameAsShadows,
                 .secondConvert = [](std::int64_t v) { return clampTo(v, 0, 17); },
                 .secondField = kFieldHighlightToning};
  graded(t, kGrainHighlightBlueYellow, kFieldHighlightBlueYellow, kFieldStyleHighlightBlueYellow,
         kFix128Wide);
  graded(t, kGrainHighlightGreenRed, kFieldHighlightGreenRed, kFieldStyleHighlightGreenRed,
         kFix128Wide);
  graded(t, kGrainHighlightStrength, kFieldHighlightStrength, kFieldStyleHighlightStrength,
         kFix1024);
  // The mid points use 128 for full deflection, unlike the tone controls below, which use 256.
  graded(t, kGrainToningMidPoint, kFieldToningMidPoint, kFieldStyleToningMidPoint, kFix128);

  set(t, kGrainToneCurve, kFieldToneCurve, kSwitch);
  set(t, kGrainCurveBase, kFieldCurveBase, [](std::int64_t v) { return clampTo(v, 0, 5); });
  graded(t, kGrainBrightness, kFieldBrightness, kFieldStyleBrightness, kFix256);
  graded(t, kGrainContrast, kFieldContrast, kFieldStyleContrast, kFix256);
  graded(t, kGrainBlacks, kFieldBlacks, kFieldStyleBlacks, kFix256);
  graded(t, kGrainShadows, kFieldShadows, kFieldStyleShadows, kFix256);
  graded(t, kGrainHighlights, kFieldHighlights, kFieldStyleHighlights, kFix256);
  graded(t, kGrainWhites, kFieldWhites, kFieldStyleWhites, kFix256);
  graded(t, kGrainMidPoint, kFieldMidPoint, kFieldStyleMidPoint, kFix128);
  graded(t, kGrainBalance, kFieldBalance, kFieldStyleBalance, kFix256);

  set(t, kGrainHsl, kFieldHslAdjustments, kSwitch);
  graded(t, kGrainMasterSaturation, kFieldMasterSaturation, kFieldStyleMasterSaturation, kFix128);
  graded(t, kGrainMasterHue, kFieldMasterHue, kFieldStyleMasterHue, kHue1024);
  set(t, kGrainHslHue, kFieldHslHue, kSwitch);
  gradedRun(t, kGrainHueReds, kFieldHueShifts, kFieldStyleHueShifts, kHue180);
  set(t, kGrainHslSaturation, kFieldHslSaturation, kSwitch);
  gradedRun(t, kGrainSaturationReds, kFieldSaturationShifts, kFieldStyleSaturationShifts, kFix128);
  set(t, kGrainHslLuminance, kFieldHslLuminance, kSwitch);
  // Writes a row for Magentas too, which the entry below then replaces. The order matters: with
  // this run last, Magentas would fall back to the range of the others.
  gradedRun(t, kGrainLuminanceReds, kFieldLuminanceShifts, kFieldStyleLuminanceShifts, kFix128);
  // Magentas' luminance shift has twice the range of the others.
  graded(t, kGrainLuminanceReds + 5, kFieldLuminanceShifts + hx::kColorSlotOf[5],
         kFieldStyleLuminanceShifts + hx::kColorSlotOf[5], kFix256);
  set(t, kGrainBw, kFieldBwAdjustments, kSwitch);
  set(t, kGrainBwColorBalance, kFieldBwColorBalanceOn, kSwitch);
  run(t, kGrainColorBalanceReds, kFieldColorBalance, kFix128);
  set(t, kGrainBwColorResponse, kFieldBwColorResponseOn, kSwitch);
  run(t, kGrainColorResponseReds, kFieldColorResponse, kFix128);
  set(t, kGrainSkinTones, kFieldSkinTones, kSwitch);
  // The bare kPercent is the conversion that clamps to 0 .. 100, not StyleUse::kPercent; a style's
  // protection value goes into its own field.
  graded(t, kGrainSkinProtect, kFieldSkinProtect, kFieldStyleSkinProtect, kPercent);
  graded(t, kGrainSkinWarmth, kFieldSkinWarmth, kFieldStyleSkinWarmth, kSigned100);
  graded(t, kGrainSkinTint, kFieldSkinTint, kFieldStyleSkinTint, kSigned100);

  set(t, kGrainBlendAmount, kFieldBlendAmount, kFix128Unsigned);
  set(t, kGrainApplyInputLut, kFieldApplyInputLut, kSwitch);
  set(t, kGrainLutFormat, kFieldLutSize, kLutFormat);
  return t;
}

// Evaluated at compile time, so an id outside the table in any of the entries above stops the
// build instead of writing past the array.
constexpr ConversionTable kConversions = makeConversions();

// The value after the selected style's adjustment, when Apply Styles is on and the style
// drives `id`.
std::int64_t styled(const Conversion& conversion, std::int32_t id, GrainRecord& record,
                    std::int64_t v) {
  // Reads the switch from the record, not from the binding, so Apply Styles must have been mapped
  // before the parameters it should affect. One mapped earlier sees whatever value the record held
  // until then.
  if (record[hx::kFieldApplyStyles] != 1) return v;
  // The values are worked out from the record as filled so far, and anew for each parameter mapped
  // while styles are on.
  const std::map<std::int32_t, std::int32_t> values = hx::styleSliderValues(&record);
  const auto found = values.find(id);
  // A style drives only some parameters; the others keep the user's value.
  if (found == values.end()) return v;
  // Widened before use so that the sum and the product below are computed in 64 bits and can't
  // overflow for int32 inputs.
  const std::int64_t d = found->second;
  switch (conversion.style) {
    case StyleUse::kAdd: return v + d;
    case StyleUse::kPercent: return d * v / 100;
    case StyleUse::kAtLeast: return std::max(v, d);
    case StyleUse::kReplace: return d;
    case StyleUse::kOwnField:
      // The reason the record is passed writable: the style's part is stored here as a side
      // effect, and the caller then converts and stores the user's value untouched.
      record[conversion.styleField] = conversion.convert(d);
      return v;
  }
  return v;
}

}  // namespace

// Takes the record over: from here the raw pointer in `record` owns it and the destructor frees
// it. A null record is allowed and stays null.
VideoHXInternalData::VideoHXInternalData(std::unique_ptr<hx::GrainRecord> grainRecord) {
  record = grainRecord.release();
}

// The cast restores the type the constructor took the pointer from, so that the right destructor
// runs; deleting null does nothing. A record held here must not also go to releaseGrainRecord,
// which would free it twice.
VideoHXInternalData::~VideoHXInternalData() { delete static_cast<hx::GrainRecord*>(record); }

// The styles group stands ahead of film grain, halation, bloom and grading. Keep it there wherever
// values are mapped in list order, since styled() needs Apply Styles in the record before the
// parameters it adjusts. The LUT names are only read while the list is built.
Params grainParams(std::span<const std::string> lutNames) {
  return Params{{
      makeValueParam("", kGrainHiddenA, 0, 1000000, 0, kParamInt, kHidden),
      makeValueParam("", kGrainHiddenB, 0, 1000000, 0, kParamInt, kHidden),
      viewGroup(),
      inputGroup(lutNames),
      stylesGroup(),
      filmGroup(),
      halationGroup(),
      bloomGroup(),
      gradingGroup(),
      outputGroup(),
      lutExportGroup(),
  }};
}

// Stores one control value in the record: the style adjusts it, the table's row converts it, and
// one or two fields are written. False means there is no record; an id that stores nothing still
// counts as handled.
bool mapGrainParam(std::int32_t id, hx::GrainRecord* record, std::int32_t value) {
  if (record == nullptr) return false;
  // Must come before the table is indexed, as the table has exactly kGrainParamIdLimit rows.
  if (id < 0 || id >= kGrainParamIdLimit) return true;
  const Conversion& conversion = kConversions[id];
  if (conversion.convert == nullptr) return true;
  // The style comes first because its values are in control units. Halation strength 50 with a
  // style value of 50 becomes 25 and is then stored as 32; converting first would also clamp
  // before the style had its say.
  const std::int64_t v = styled(conversion, id, *record, value);
  (*record)[conversion.field] = conversion.convert(v);
  if (conversion.secondConvert != nullptr) {
    (*record)[conversion.secondField] = conversion.secondConvert(v);
  }
  return true;
}

std::unique_ptr<InternalData> makeGrainInternalData(vBase& binding) {
  // Held by a unique_ptr from the start, so the record is freed if filling it throws.
  auto record = std::make_unique<hx::GrainRecord>();
  // The qualified name calls vBase's own version directly, even where the binding's class
  // overrides it. The record is filled before it is handed over, so the returned data already
  // holds the binding's current values.
  binding.vBase::applyParams(record.get(), binding.allParams());
  return std::make_unique<VideoHXInternalData>(std::move(record));
}

// For a record the caller owns itself and that came from `new`. The caller's pointer is invalid
// afterwards; null is refused with false.
bool releaseGrainRecord(hx::GrainRecord* record) {
  if (record == nullptr) return false;
  delete record;
  return true;
}

}  // namespace pluginroot
