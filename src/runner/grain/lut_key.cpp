// Copyright Quorvane. All rights reserved.
#include "runner/grain/lut_key.h"

namespace filter::hx {

// Copies the grading values of a parameter block into a key, field by field, and compares two such
// keys. The tone knot shifts are not copied and stay 0. A value that shapes the tables must be
// copied here, or a change to it would leave the keys equal and the old tables in use.
HXLUTKey makeLutKey(const GrainColorParams& p) {
  HXLUTKey k;
  k.contrast = p.contrast;
  k.brightness = p.brightness;
  k.blacks = p.blacks;
  k.shadows = p.shadows;
  k.whites = p.whites;
  k.highlights = p.highlights;
  k.balance = p.balance;
  k.midPoint = p.midPoint;
  k.hueA = p.hueA;
  k.hueB = p.hueB;
  k.saturationA = p.saturationA;
  k.saturationB = p.saturationB;
  k.luminanceA = p.luminanceA;
  k.luminanceB = p.luminanceB;
  k.masterHue = p.masterHue;
  k.masterSaturation = p.masterSaturation;
  k.skinProtect = p.skinProtect;
  k.skinWarmth = p.skinWarmth;
  k.skinTint = p.skinTint;
  k.hueSelect = p.hueSelect;
  k.hueColorAmount = p.hueColorAmount;
  k.colorBalanceA = p.colorBalanceA;
  k.colorBalanceB = p.colorBalanceB;
  k.colorResponseA = p.colorResponseA;
  k.colorResponseB = p.colorResponseB;
  k.shadowBlueYellow = p.shadowBlueYellow;
  k.shadowGreenRed = p.shadowGreenRed;
  k.shadowStrength = p.shadowStrength;
  k.highlightBlueYellow = p.highlightBlueYellow;
  k.highlightGreenRed = p.highlightGreenRed;
  k.highlightStrength = p.highlightStrength;
  k.toningMidPoint = p.toningMidPoint;
  k.sameAsShadows = p.sameAsShadows;
  k.customWeights = p.customWeights;
  k.monochrome = p.monochrome;
  return k;
}

// The comparison is the key's defaulted one, so a field added to the struct takes part without a
// change here.
bool lutKeyEqual(const HXLUTKey& a, const HXLUTKey& b) { return a == b; }

}  // namespace filter::hx
