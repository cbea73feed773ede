// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_randomizer.h"

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "effects/grain/grain_identity.h"
#include "effects/grain/grain_params.h"
#include "effects/grain/grain_styles.h"
#include "host/param_walk.h"

namespace hx {

// Fills a map of control values from one random generator. styleRandomizer first lets drawStyle
// pick a style when the record has styles applied, then asks idsToDraw for the controls of the
// switched-on sections and draws each within the range the parameter list gives it. The Monochrome
// value travels from drawStyle to idsToDraw, because a picked style may change it and with it the
// choice between the colour and the black-and-white sections. Each draw advances the shared
// generator, so changing the order of draws changes the look a fixed seed gives.
std::int32_t randomInRange(std::mt19937& generator, std::int32_t low, std::int32_t high) {
  // Subtracting as unsigned keeps a wide range from overflowing: -100 to 100 gives 200, and the
  // full 32-bit range gives UINT32_MAX.
  const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
  const auto draw = [&] { return static_cast<std::uint32_t>(generator()); };
  // For the full range, span + 1 would wrap to zero, so one raw output is used as it is.
  if (span == UINT32_MAX) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + draw());
  }
  const std::uint32_t n = span + 1;
  // The upper half of the product is the offset from low, and the lower half decides rejection.
  // With n = 101 and an output of 2^31, the upper half is 50.
  std::uint64_t p = std::uint64_t{draw()} * n;
  if (static_cast<std::uint32_t>(p) < n) {
    // This is 2^32 mod n, 68 for n = 101. It is always below n, so the division is needed only
    // when the lower half is below n too.
    const std::uint32_t t = (0u - n) % n;
    while (static_cast<std::uint32_t>(p) < t) p = std::uint64_t{draw()} * n;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) +
                                   static_cast<std::uint32_t>(p >> 32));
}

std::mt19937& processGenerator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}

}  // namespace hx

namespace pluginroot {
namespace {

using hx::GrainRecord;

void appendRange(std::vector<std::int32_t>& ids, std::int32_t first, std::int32_t last) {
  for (std::int32_t id = first; id <= last; ++id) ids.push_back(id);
}

void appendColorRun(std::vector<std::int32_t>& ids, std::int32_t first) {
  appendRange(ids, first, first + kGrainColorCount - 1);
}

// Picks a style and positions for its sliders; returns the Monochrome value the style sets,
// or `mono` when it sets none.
std::int32_t drawStyle(HostValueMap& values, std::mt19937& generator, std::int32_t mono) {
  const auto count = static_cast<std::int32_t>(hx::styleList().size());
  const std::int32_t index = hx::randomInRange(generator, 0, count - 1);
  const hx::Style& style = *hx::styleAt(index);
  const std::array<std::int32_t, 4> bytes = hx::identityBytes(style.id);
  for (std::int32_t i = 0; i < 4; ++i) values[kGrainStyleIdBytes + i] = bytes[i];
  // The index goes in beside the four identity bytes; applyGrainDependentParams finds the style
  // again by those bytes, not by this index.
  values[kGrainStyle] = index;
  for (const hx::StyleSliderBlock& block : style.blocks) {
    // The Grain slider keeps its place: it scales the user's own grain.
    if (block.kind == hx::kSliderGrain) continue;
    // An effect slider below its middle would barely show the style.
    const std::int32_t low = block.kind == hx::kSliderEffect ? 50 : 0;
    const std::int32_t position = hx::randomInRange(generator, low, 100);
    values[block.sliderId] = float_t{.value = static_cast<float>(position), .second = 1.0f};
    for (const hx::StyleCurve& curve : block.curves) {
      if (curve.paramId == kGrainMonochrome && !curve.keyframes.empty()) {
        // Only the first keyframe's starting value counts, whatever position was drawn for the
        // slider.
        mono = curve.keyframes.front().from;
      }
    }
  }
  return mono;
}

// The controls of the switched-on sections, in drawing order.
std::vector<std::int32_t> idsToDraw(const GrainRecord& r, std::int32_t mono) {
  const auto on = [&](std::int32_t field) { return r[field] != 0; };
  std::vector<std::int32_t> ids;
  if (on(hx::kFieldToning)) {
    // A toning preset fixes the shifts; only its strength and balance are free.
    if (r[hx::kFieldShadowToning] == 0) {
      ids.insert(ids.end(), {kGrainShadowBlueYellow, kGrainShadowGreenRed});
    }
    ids.insert(ids.end(), {kGrainShadowStrength, kGrainToningMidPoint});
    if (r[hx::kFieldHighlightToning] == 0) {
      ids.insert(ids.end(), {kGrainHighlightBlueYellow, kGrainHighlightGreenRed});
    }
    ids.push_back(kGrainHighlightStrength);
  }
  if (on(hx::kFieldToneCurve)) appendRange(ids, kGrainBrightness, kGrainBalance);
  // This tests the value handed in, not the record's, so a style that turns Monochrome on keeps
  // the colour controls out of the draw.
  if (mono == 0 && on(hx::kFieldHslAdjustments)) {
    if (on(hx::kFieldSkinTones)) appendRange(ids, kGrainSkinProtect, kGrainSkinTint);
    if (on(hx::kFieldHslHue)) {
      ids.push_back(kGrainMasterHue);
      appendColorRun(ids, kGrainHueReds);
    }
    if (on(hx::kFieldHslSaturation)) {
      ids.push_back(kGrainMasterSaturation);
      appendColorRun(ids, kGrainSaturationReds);
    }
    if (on(hx::kFieldHslLuminance)) appendColorRun(ids, kGrainLuminanceReds);
  }
  if (mono == 1 && on(hx::kFieldBwAdjustments)) {
    if (on(hx::kFieldBwColorBalanceOn)) appendColorRun(ids, kGrainColorBalanceReds);
    if (on(hx::kFieldBwColorResponseOn)) appendColorRun(ids, kGrainColorResponseReds);
  }
  return ids;
}

}  // namespace

HostValueMap styleRandomizer(const GrainRecord* record, std::mt19937& generator) {
  HostValueMap values;
  if (record == nullptr) return values;
  std::int32_t mono = (*record)[hx::kFieldMonochrome];
  if ((*record)[hx::kFieldApplyStyles] != 0) mono = drawStyle(values, generator, mono);
  const std::vector<std::int32_t> ids = idsToDraw(*record, mono);
  if (ids.empty()) return values;
  // The list serves only for types and ranges, and no LUT choice is drawn, so no LUT names are
  // needed.
  const Params params = grainParams({});
  for (const std::int32_t id : ids) {
    const auto* entry = std::get_if<ParamValue>(findParamById(params, id));
    // An id that is not in the list, or whose entry is not a ParamValue, is left out of the map.
    if (entry == nullptr) continue;
    const std::int32_t v = hx::randomInRange(generator, entry->min, entry->max);
    if (entry->type == kParamPercent) {
      values[id] = float_t{.value = static_cast<float>(v), .second = 100.0f};
    } else {
      values[id] = v;
    }
  }
  return values;
}

}  // namespace pluginroot
