// Copyright Quorvane. All rights reserved.
// The key of the grain colour LUT's host tables: every grading value the tables are built
// from, so that a run rebuilds them only when one of those changes.
#pragma once

#include <array>
#include <cstdint>

#include "runner/grain/grain_color_params.h"

namespace filter::hx {

// 138 signed 32-bit fields, zero unless copied from the parameter block.
struct HXLUTKey {
  LutPair contrast, brightness, blacks, shadows, whites, highlights, balance, midPoint;
  // Moves of the tone curve's two outer knots; no control sets them.
  std::array<std::int32_t, 2> toneKnotShifts{};
  HueBlock hueA{}, hueB{}, saturationA{}, saturationB{}, luminanceA{}, luminanceB{};
  LutPair masterHue, masterSaturation, skinProtect, skinWarmth, skinTint;
  std::int32_t hueSelect = 0;
  std::int32_t hueColorAmount = 0;
  HueBlock colorBalanceA{}, colorBalanceB{}, colorResponseA{}, colorResponseB{};
  LutPair shadowBlueYellow, shadowGreenRed, shadowStrength, highlightBlueYellow,
      highlightGreenRed, highlightStrength, toningMidPoint, sameAsShadows;
  std::int32_t customWeights = 0;
  std::int32_t monochrome = 0;

  friend bool operator==(const HXLUTKey&, const HXLUTKey&) = default;
};
static_assert(sizeof(HXLUTKey) == 138 * 4);

HXLUTKey makeLutKey(const GrainColorParams& p);

// True when all fields are equal.
bool lutKeyEqual(const HXLUTKey& a, const HXLUTKey& b);

}  // namespace filter::hx
