// Copyright Quorvane. All rights reserved.
// The curves of the grain colour LUT's host tables, one segment each, built from one
// table's half of the LUT key: the tone offset curve and the two toning curves over luma
// (0..43983), and the hue shift, saturation and luminance curves over hue (0..65535).
//
// Every curve is a cubic spline (spline.h) through a few knots made from the grading
// values; a segment is the curve at every index, truncated to integers. Entries past the
// curve's range (the luma curves end at 43983) are left as they are. Values out of their
// controls' ranges give whatever curve they make, never an undefined conversion: a curve
// value that is not a number gives 0 and values past the 32-bit range its limits.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "runner/grain/lut_key.h"

namespace filter::hx {

enum class LutTable { A, B };

// One table's values of the key.
struct LutHalf {
  std::int32_t contrast, brightness, blacks, shadows, whites, highlights, midPoint;
  const HueBlock& hue;
  const HueBlock& saturation;
  const HueBlock& luminance;
  const HueBlock& colorBalance;
  const HueBlock& colorResponse;
  std::int32_t masterHue, masterSaturation, skinProtect, skinWarmth, skinTint;
  std::int32_t shadowBlueYellow, shadowGreenRed, shadowStrength;
  std::int32_t highlightBlueYellow, highlightGreenRed, highlightStrength, toningMidPoint;
};

LutHalf lutHalf(const HXLUTKey& key, LutTable table);

// The tone offset curve: entry i is the luma offset at luma i, limited so that i plus the
// entry stays within 0..43983. All zero when every tone value is 0.
void buildToneSegment(const LutHalf& half, const std::array<std::int32_t, 2>& knotShifts,
                      std::span<std::int32_t> segment);

// The toning curves: the green-red (red-difference) and blue-yellow (blue-difference)
// chroma added at each luma, from the shadow amounts at black through their mean at the mid
// point to the highlight amounts at white.
void buildToningSegments(const LutHalf& half, std::span<std::int32_t> greenRed,
                         std::span<std::int32_t> blueYellow);

// The seven control values of a hue curve, at 0, 30, 60, 120, 180, 240 and 300 degrees.
using HueControls = std::array<std::int32_t, 7>;

// Hue shifts in degrees (each wrapped once into -360..360 by 720), saturation changes
// (-128..128) and luminance changes, the skin controls easing the reds and yellows.
HueControls hueShiftControls(const LutHalf& half);
HueControls saturationControls(const LutHalf& half);
HueControls luminanceControls(const LutHalf& half, bool monochrome);

// A periodic curve over the hue circle through the controls: entry i, at i x 360 / 65536
// degrees, is 64 times the curve; with `positiveDoubled` a positive value is doubled.
void buildHueSegment(const HueControls& controls, bool positiveDoubled,
                     std::span<std::int32_t> segment);

}  // namespace filter::hx
