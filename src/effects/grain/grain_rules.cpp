// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_rules.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "effects/grain/grain_identity.h"
#include "effects/grain/grain_params.h"
#include "effects/grain/grain_styles.h"

namespace pluginroot {
namespace {

using hx::GrainRecord;

// Works out how the grain controls depend on one another, along two separate routes.
// isGrainParamEnabled and isGrainParamHidden answer from a record's fields, while
// applyGrainDependentParams takes a map of host values and returns a rewritten copy with presets,
// strengths and switched-off sections worked in. DependentValues settles the presets once and
// reads only the incoming map, so the order in which entries are rewritten does not matter. The
// copy of the shadow toning to the highlights and the exchange of identities for list positions
// must follow that rewrite.
bool within(std::int32_t id, std::int32_t first, std::int32_t last) {
  return id >= first && id <= last;
}

bool inColorRun(std::int32_t id, std::int32_t firstId) {
  return within(id, firstId, firstId + kGrainColorCount - 1);
}

// A switch the selected style sets itself cannot be edited while styles apply.
bool notSetByStyle(std::int32_t id, const GrainRecord& r) {
  if (r[hx::kFieldApplyStyles] == 0) return true;
  const hx::Style* style = hx::styleAt(r[hx::kFieldStyleIndex]);
  // With no style at the stored index nothing drives the switch, so it stays editable.
  return style == nullptr || !hx::styleDrives(*style, id);
}

// A style's Grain, Halation or Bloom slider is disabled while its effect is switched off.
bool sliderOfSwitchedOffEffect(std::int32_t id, const GrainRecord& r) {
  const hx::Style* style = hx::styleAt(r[hx::kFieldStyleIndex]);
  if (style == nullptr) return false;
  struct Effect {
    std::int32_t kind;
    std::int32_t onField;
  };
  constexpr std::array<Effect, 3> kEffects = {{{hx::kSliderGrain, hx::kFieldGrainOn},
                                               {hx::kSliderHalation, hx::kFieldHalationOn},
                                               {hx::kSliderBloom, hx::kFieldBloomOn}}};
  return std::any_of(kEffects.begin(), kEffects.end(), [&](const Effect& effect) {
    // Only the first block of each kind is compared; a slider of a later block of the same kind is
    // not matched here.
    const hx::StyleSliderBlock* block = hx::firstBlockOfKind(*style, effect.kind);
    return block != nullptr && r[effect.onField] == 0 && block->sliderId == id;
  });
}

// Not the exact opposite of monochromeMode: each also needs its own section switch, so both can be
// false at once.
bool colorMode(const GrainRecord& r) {
  return r[hx::kFieldMonochrome] == 0 && r[hx::kFieldHslAdjustments] != 0;
}

bool monochromeMode(const GrainRecord& r) {
  return r[hx::kFieldMonochrome] == 1 && r[hx::kFieldBwAdjustments] != 0;
}

// ---- Dependent presets -----------------------------------------------------------------

struct ToneCurvePreset {
  // These offsets are added after the control has been scaled by tone(), so they are in the
  // record's units, not the control's.
  std::int32_t shadows;
  std::int32_t contrast;
  std::int32_t whites;
};

// By "Curve Base" index 1 .. 5; "Linear" has none.
constexpr std::array<ToneCurvePreset, 5> kToneCurvePresets = {{
    {10, 20, 0},    // Medium Contrast
    {20, 40, 0},    // Strong Contrast
    {-10, -20, 0},  // Low Contrast
    {-20, 0, 0},    // Lift Shadows
    {0, 0, -20},    // Restore Highlights
}};

struct ToningPreset {
  std::int32_t blueYellow;
  std::int32_t greenRed;
};

// By toning row 1 .. 15; row 0 is "Custom".
constexpr std::array<ToningPreset, 15> kToningPresets = {{
    {40, 40},    // Sepia
    {20, 40},    // Copper
    {30, 20},    // Kallitype
    {10, 10},    // Selenium
    {50, 20},    // Silver Gelatin
    {40, 15},    // Palladium
    {20, 0},     // Platinum
    {0, -10},    // Silver
    {-75, -50},  // Cyanotype
    {30, 60},    // Red
    {-50, 50},   // Magenta
    {-60, -30},  // Blue
    {30, -60},   // Green
    {60, -30},   // Olive
    {75, 25},    // Yellow
}};

std::optional<ToningPreset> toningRow(std::int64_t row) {
  // Row 0 and anything outside the table mean no preset, which leaves the user's own shifts in
  // force. Row 1 is the first entry.
  if (row < 1 || row > static_cast<std::int64_t>(kToningPresets.size())) return std::nullopt;
  return kToningPresets[static_cast<std::size_t>(row - 1)];
}

std::int32_t saturate(std::int64_t x) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
}

// Tone values reach the record at seven tenths of the control, in 32-bit float.
std::int32_t tone(std::int64_t x) {
  // The cast truncates toward zero: 15 becomes 10 and -15 becomes -10.
  return static_cast<std::int32_t>(static_cast<float>(x) * 0.7f);
}

// What the rewrite of one value map reads of the host's values, decided once.
class DependentValues {
 public:
  explicit DependentValues(const ValueMap& values) : _in(values) {
    _toneCurve = on(kGrainToneCurve);
    const std::int64_t base = this->in(kGrainCurveBase);
    // An absent Curve Base reads as 0 and so counts as "Linear", without a preset.
    if (_toneCurve && base >= 1 && base <= static_cast<std::int64_t>(kToneCurvePresets.size())) {
      _curvePreset = kToneCurvePresets[static_cast<std::size_t>(base - 1)];
    }
    _toning = on(kGrainToning);
    if (_toning) {
      _shadowPreset = toningRow(this->in(kGrainShadowToning));
      // The highlights choice has "Same As Shadows" before the presets; an absent choice
      // counts as that one.
      const auto highlights = values.find(kGrainHighlightToning);
      // Taking one off aligns the two lists: choice 2 is row 1, the first preset. Choice 1 becomes
      // row 0 and gets no preset here; applyGrainDependentParams fills it in from the shadows
      // afterwards.
      _highlightPreset = toningRow(highlights == values.end() ? 0 : highlights->second - 1);
    }
  }

  std::int64_t in(std::int32_t id) const {
    const auto found = _in.find(id);
    // A missing parameter reads as 0, so a missing switch counts as off.
    return found == _in.end() ? 0 : found->second;
  }

  // Only exactly 1 is on, whereas many of the record tests below accept any non-zero value.
  bool on(std::int32_t id) const { return in(id) == 1; }

  // The value `v` of `id` in the rewritten map.
  std::int32_t rewrite(std::int32_t id, std::int32_t v) const {
    const bool hsl = on(kGrainHsl);
    const bool bw = on(kGrainBw);
    switch (id) {
      case kGrainBrightness:
      case kGrainBlacks:
      case kGrainHighlights:
      case kGrainMidPoint:
      case kGrainBalance: return toned(v, 0);
      // With "Strong Contrast" a control at 15 gives 10 + 40 = 50, so the preset shifts the user's
      // value instead of replacing it.
      case kGrainContrast: return toned(v, _curvePreset ? _curvePreset->contrast : 0);
      case kGrainShadows:
        // The sign is turned before scaling, at 64 bits so that the lowest 32-bit value cannot
        // overflow. The preset's offset keeps its own sign: a control at 15 with "Lift Shadows"
        // gives -10 - 20 = -30.
        return toned(-static_cast<std::int64_t>(v), _curvePreset ? _curvePreset->shadows : 0);
      case kGrainWhites: return toned(v, _curvePreset ? _curvePreset->whites : 0);
      // The strengths are folded into the toning shifts, which then stand at strength 50.
      case kGrainShadowBlueYellow:
        // Unlike the tone curve, a toning preset replaces the control's value. "Sepia" at strength
        // 75 gives 40 * 75 / 50 = 60.
        return strengthened(_shadowPreset ? _shadowPreset->blueYellow : v, kGrainShadowStrength);
      case kGrainShadowGreenRed:
        // A tenth of the blue-yellow control is mixed in, taken from the incoming map and not from
        // the rewritten shift. Without a preset, green-red 20, blue-yellow 35 and strength 100
        // give (20 + 3) * 100 / 50 = 46.
        return strengthened(static_cast<std::int64_t>(_shadowPreset ? _shadowPreset->greenRed : v) +
                                in(kGrainShadowBlueYellow) / 10,
                            kGrainShadowStrength);
      case kGrainHighlightBlueYellow:
        return strengthened(_highlightPreset ? _highlightPreset->blueYellow : v,
                            kGrainHighlightStrength);
      case kGrainHighlightGreenRed:
        return strengthened(
            static_cast<std::int64_t>(_highlightPreset ? _highlightPreset->greenRed : v) +
                in(kGrainHighlightBlueYellow) / 10,
            kGrainHighlightStrength);
      case kGrainShadowStrength:
      // 50 is the strength at which strengthened() leaves a shift unchanged, and it is returned
      // even while toning is off.
      case kGrainHighlightStrength: return 50;
      case kGrainToningMidPoint: return _toning ? v : 0;
      case kGrainMasterSaturation:
      // The master controls need only the HSL switch, while each colour run below also needs the
      // switch of its own subsection.
      case kGrainMasterHue: return hsl ? v : 0;
      default: break;
    }
    // A switched-off section contributes nothing.
    if (inColorRun(id, kGrainHueReds)) return hsl && on(kGrainHslHue) ? v : 0;
    if (inColorRun(id, kGrainSaturationReds)) return hsl && on(kGrainHslSaturation) ? v : 0;
    if (inColorRun(id, kGrainLuminanceReds)) return hsl && on(kGrainHslLuminance) ? v : 0;
    if (within(id, kGrainSkinProtect, kGrainSkinTint)) return hsl && on(kGrainSkinTones) ? v : 0;
    if (inColorRun(id, kGrainColorBalanceReds)) return bw && on(kGrainBwColorBalance) ? v : 0;
    if (inColorRun(id, kGrainColorResponseReds)) return bw && on(kGrainBwColorResponse) ? v : 0;
    // Other ids pass through untouched, among them the section switches and the identity bytes
    // that applyGrainDependentParams reads later.
    return v;
  }

 private:
  std::int32_t toned(std::int64_t x, std::int32_t offset) const {
    // With the tone curve off the result is 0.
    return _toneCurve ? tone(x) + offset : 0;
  }

  std::int32_t strengthened(std::int64_t x, std::int32_t strengthId) const {
    // Multiplying before dividing keeps the precision: 15 at strength 25 gives 375 / 50 = 7, where
    // dividing first would give 0. A missing strength reads as 0 and removes the shift.
    return _toning ? saturate(x * in(strengthId) / 50) : 0;
  }

  // A reference, not a copy: the map must outlive this object and must not be the one being
  // rewritten.
  const ValueMap& _in;
  bool _toneCurve = false;
  std::optional<ToneCurvePreset> _curvePreset;
  bool _toning = false;
  std::optional<ToningPreset> _shadowPreset;
  std::optional<ToningPreset> _highlightPreset;
};

std::int32_t valueOr0(const ValueMap& map, std::int32_t id) {
  const auto found = map.find(id);
  return found == map.end() ? 0 : found->second;
}

}  // namespace

// Single ids are settled in the switch and runs of ids by the range tests after it. Without a
// record every control is disabled.
bool isGrainParamEnabled(std::int32_t id, const GrainRecord* record) {
  if (record == nullptr) return false;
  const GrainRecord& r = *record;
  const auto field = [&](std::int32_t f) { return r[f]; };
  const bool grainOn = field(hx::kFieldGrainOn) != 0;
  const bool toning = field(hx::kFieldToning) != 0;
  switch (id) {
    case kGrainPreviewOffset: return field(hx::kFieldPreviewMode) != 0;
    case kGrainAddGrain:
    case kGrainAddHalation:
    case kGrainAddBloom: return notSetByStyle(id, r);
    case kGrainFormat:
    case kGrainType:
    case kGrainIntensity:
    case kGrainVelocity:
    case kGrainFlicker: return grainOn;
    case kGrainScale:
    // Scale and Softness are free only while the film format field is off; the other basic grain
    // controls need just the grain switch.
    case kGrainSoftness: return field(hx::kFieldFilmFormatOn) == 0 && grainOn;
    case kGrainMonochrome: return field(hx::kFieldHslAdjustments) != 0 && notSetByStyle(id, r);
    case kGrainShadowToning:
    case kGrainShadowStrength:
    case kGrainHighlightToning: return toning;
    case kGrainShadowBlueYellow:
    case kGrainShadowGreenRed: return toning && field(hx::kFieldShadowToning) == 0;
    case kGrainHighlightBlueYellow:
    case kGrainHighlightGreenRed: return toning && field(hx::kFieldHighlightToning) == 0;
    case kGrainHighlightStrength:
    // With the highlights following the shadows, their strength has no effect, so it is locked
    // together with the mid point.
    case kGrainToningMidPoint: return toning && field(hx::kFieldSameAsShadows) == 0;
    case kGrainHsl: return field(hx::kFieldMonochrome) == 0;
    case kGrainMasterSaturation:
    case kGrainMasterHue:
    case kGrainHslHue:
    case kGrainHslSaturation:
    case kGrainHslLuminance:
    case kGrainSkinTones: return colorMode(r);
    case kGrainBw: return field(hx::kFieldMonochrome) == 1;
    case kGrainBwColorBalance:
    case kGrainBwColorResponse: return monochromeMode(r);
    case kGrainStyle: return field(hx::kFieldApplyStyles) == 1;
    default: break;
  }
  if (within(id, kGrainLuminanceAmount, kGrainGreenRed)) {
    // The detailed grain controls, ids 57 to 65, open only for grain type 0.
    return field(hx::kFieldGrainType) == 0 && grainOn;
  }
  if (within(id, kGrainHalationMask, kGrainHalationStrength)) {
    return field(hx::kFieldHalationOn) == 1;
  }
  if (within(id, kGrainBloomMask, kGrainBloomStrength)) return field(hx::kFieldBloomOn) == 1;
  if (within(id, kGrainCurveBase, kGrainBalance)) return field(hx::kFieldToneCurve) != 0;
  if (inColorRun(id, kGrainHueReds)) return colorMode(r) && field(hx::kFieldHslHue) != 0;
  if (inColorRun(id, kGrainSaturationReds)) {
    return colorMode(r) && field(hx::kFieldHslSaturation) != 0;
  }
  if (inColorRun(id, kGrainLuminanceReds)) {
    return colorMode(r) && field(hx::kFieldHslLuminance) != 0;
  }
  if (within(id, kGrainSkinProtect, kGrainSkinTint)) {
    return colorMode(r) && field(hx::kFieldSkinTones) != 0;
  }
  if (inColorRun(id, kGrainColorBalanceReds)) {
    return monochromeMode(r) && field(hx::kFieldBwColorBalanceOn) == 1;
  }
  if (inColorRun(id, kGrainColorResponseReds)) {
    return monochromeMode(r) && field(hx::kFieldBwColorResponseOn) == 1;
  }
  if (within(id, kGrainFirstSlider, kGrainLastSlider)) {
    // A slider needs styles applied, and if it belongs to grain, halation or bloom, that effect
    // switched on as well.
    return field(hx::kFieldApplyStyles) == 1 && !sliderOfSwitchedOffEffect(id, r);
  }
  // Ids without a rule, such as groups and buttons, stay enabled.
  return true;
}

// An empty result means that no rule here decides, which is different from false, an explicit
// "shown".
std::optional<bool> isGrainParamHidden(std::int32_t id, const GrainRecord* record) {
  if (record == nullptr) return std::nullopt;
  const GrainRecord& r = *record;
  if (const hx::Style* style = hx::styleAt(r[hx::kFieldStyleIndex])) {
    for (const hx::StyleSliderBlock& block : style->blocks) {
      // A slider the style uses is hidden only when its block has no name. This answer comes first
      // and ends the search, so the later rules never see the id.
      if (block.sliderId == id) return block.name.empty();
    }
    // A slider the style does not use.
    if (within(id, kGrainFirstSlider, kGrainLastSlider)) return true;
  }
  const bool monochrome = r[hx::kFieldMonochrome] == 1;
  const bool stylesApply = r[hx::kFieldApplyStyles] == 1;
  if (within(id, kGrainLutIdBytes, kGrainLutIdBytes + 3)) return true;
  if (within(id, kGrainStyleIdBytes, kGrainStyleIdBytes + 3)) return true;
  // The styles set Monochrome themselves.
  if (id == kGrainMonochrome) return stylesApply;
  // While styles do not apply, the HSL switch stays visible in monochrome mode and is merely
  // disabled by isGrainParamEnabled.
  if (id == kGrainHsl) return monochrome && stylesApply;
  // The HSL section in colour mode, the B&W section in monochrome mode.
  if (within(id, kGrainMasterSaturation, kGrainLuminanceReds + kGrainColorCount - 1) ||
      within(id, kGrainSkinTones, kGrainSkinTint)) {
    return monochrome;
  }
  if (within(id, kGrainBw, kGrainColorResponseReds + kGrainColorCount - 1)) return !monochrome;
  return std::nullopt;
}

ValueMap applyGrainDependentParams(const ValueMap& in, const LutIndexOf& lutIndexOf) {
  const DependentValues values(in);
  ValueMap out = in;
  // Only values change here; no key is added or removed, so a parameter missing from the input is
  // still missing after the loop.
  for (auto& [id, v] : out) v = values.rewrite(id, v);
  // This has to follow the loop, because it copies the finished shadow shifts with the shadow
  // strength already folded in. "Sepia" at strength 75 thus puts 60 into both blue-yellow entries,
  // and the highlight strength plays no part. The highlight entries are created if they were
  // missing.
  if (values.in(kGrainHighlightToning) == 1) {
    out[kGrainHighlightBlueYellow] = valueOr0(out, kGrainShadowBlueYellow);
    out[kGrainHighlightGreenRed] = valueOr0(out, kGrainShadowGreenRed);
  }
  // The identity must be read before the first of its four slots is overwritten below.
  const std::uint32_t lutId = hx::identityFromBytes(out, kGrainLutIdBytes);
  const std::int32_t lutIndex = lutIndexOf ? lutIndexOf(lutId) : -1;
  // The first identity slot now carries a position counted from 1, with 0 for no LUT: list index 0
  // is stored as 1. The other three slots keep their bytes.
  out[kGrainLutIdBytes] = lutIndex < 0 ? 0 : lutIndex + 1;
  const std::int32_t styleIndex = hx::styleIndexOf(hx::identityFromBytes(out, kGrainStyleIdBytes));
  // Unlike the LUT slot this one counts from 0 and has no value for "none", so an unknown identity
  // falls back to the first style.
  out[kGrainStyleIdBytes] = std::max(styleIndex, 0);
  return out;
}

}  // namespace pluginroot
