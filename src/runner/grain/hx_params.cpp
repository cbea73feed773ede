// Copyright Quorvane. All rights reserved.
#include "runner/grain/hx_params.h"

#include <algorithm>

namespace filter::hx {
namespace {

using namespace ::hx;

// The style's value and the user's value of a setting sit in neighbouring fields, so only the
// style's index is passed; renumbering the fields must keep each pair together.
LutPair pairAt(const GrainBlock& p, std::int32_t styleField) {
  return LutPair{p[styleField], p[styleField + 1]};
}

HueBlock blockAt(const GrainBlock& p, std::int32_t first) {
  HueBlock b{};
  std::copy_n(p.begin() + first, kColorSlots, b.begin());
  return b;
}

}  // namespace

GrainBlock blockOf(const GrainRecord& record) {
  GrainBlock b{};
  std::copy_n(record.fields.begin(), b.size(), b.begin());
  return b;
}

GrainRecord recordOf(const GrainBlock& block) {
  GrainRecord r;
  std::copy(block.begin(), block.end(), r.fields.begin());
  return r;
}

// Expects an unprepared block, since a second call would add 256 again: -56 becomes 200, then 456.
// Monochrome grading stores a plain 0, not the 256 that a balance of 0 is otherwise raised to.
void prepareColorParams(GrainBlock& p) {
  const bool mono = p[kFieldMonochrome] == 1;
  for (const std::int32_t f : {kFieldStyleBalance, kFieldBalance}) p[f] = mono ? 0 : p[f] + 256;
}

void prepareParams(GrainBlock& p) {
  // HXFilterRunner::run prepares a fresh copy of the input's parameters for each frame, so the
  // stored ones stay unprepared and the balance is not raised twice.
  prepareGrainParams(p);
  prepareColorParams(p);
}

GrainColorParams colorParamsOf(const GrainBlock& p) {
  GrainColorParams c;
  c.contrast = pairAt(p, kFieldStyleContrast);
  c.brightness = pairAt(p, kFieldStyleBrightness);
  c.blacks = pairAt(p, kFieldStyleBlacks);
  c.shadows = pairAt(p, kFieldStyleShadows);
  c.whites = pairAt(p, kFieldStyleWhites);
  c.highlights = pairAt(p, kFieldStyleHighlights);
  c.balance = pairAt(p, kFieldStyleBalance);
  c.midPoint = pairAt(p, kFieldStyleMidPoint);
  c.hueA = blockAt(p, kFieldStyleHueShifts);
  c.hueB = blockAt(p, kFieldHueShifts);
  c.saturationA = blockAt(p, kFieldStyleSaturationShifts);
  c.saturationB = blockAt(p, kFieldSaturationShifts);
  c.luminanceA = blockAt(p, kFieldStyleLuminanceShifts);
  c.luminanceB = blockAt(p, kFieldLuminanceShifts);
  c.masterHue = pairAt(p, kFieldStyleMasterHue);
  c.masterSaturation = pairAt(p, kFieldStyleMasterSaturation);
  c.skinProtect = pairAt(p, kFieldStyleSkinProtect);
  c.skinWarmth = pairAt(p, kFieldStyleSkinWarmth);
  c.skinTint = pairAt(p, kFieldStyleSkinTint);
  c.hueSelectOn = p[kFieldHueSelectOn];
  c.hueSelect = p[kFieldHueSelect];
  c.hueColorAmount = p[kFieldHueColorAmount];
  // Both stages share one field constant here: the B block starts right after A's kColorSlots
  // values, whereas the shift blocks above have a constant for each stage.
  c.colorBalanceA = blockAt(p, kFieldColorBalance);
  c.colorBalanceB = blockAt(p, kFieldColorBalance + kColorSlots);
  c.colorResponseA = blockAt(p, kFieldColorResponse);
  c.colorResponseB = blockAt(p, kFieldColorResponse + kColorSlots);
  c.shadowBlueYellow = pairAt(p, kFieldStyleShadowBlueYellow);
  c.shadowGreenRed = pairAt(p, kFieldStyleShadowGreenRed);
  c.shadowStrength = pairAt(p, kFieldStyleShadowStrength);
  c.highlightBlueYellow = pairAt(p, kFieldStyleHighlightBlueYellow);
  c.highlightGreenRed = pairAt(p, kFieldStyleHighlightGreenRed);
  c.highlightStrength = pairAt(p, kFieldStyleHighlightStrength);
  c.toningMidPoint = pairAt(p, kFieldStyleToningMidPoint);
  // This constant names the second field of its pair, unlike the style constants, so pairAt starts
  // one field earlier and B reads kFieldSameAsShadows itself.
  c.sameAsShadows = pairAt(p, kFieldSameAsShadows - 1);
  c.customWeights = p[kFieldCustomWeights];
  c.monochrome = p[kFieldMonochrome];
  c.gamma = p[kFieldGamma];
  c.exposure = p[kFieldExposure];
  c.temperature = p[kFieldTemperature];
  c.tint = p[kFieldTint];
  c.lutSize = p[kFieldLutSize];
  c.blendAmount = p[kFieldBlendAmount];
  return c;
}

// Needs a prepared block, as both callers give it: a key made from raw values would not describe
// tables built from prepared ones.
HXLUTKey lutKeyOf(const GrainBlock& p) { return makeLutKey(colorParamsOf(p)); }

}  // namespace filter::hx
