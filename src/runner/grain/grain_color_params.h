// Copyright Quorvane. All rights reserved.
// The colour fields of the grain run's prepared parameter block, as the colour LUT reads
// them: the grading values that decide the host tables (and so the LUT key) and the few
// that only the colour-cube build's settings take.
//
// Most grading values come in pairs, one for each of the two grading stages (tables A and
// B); the controls write the B halves, and the A halves keep the record's defaults, except
// the colour balance and colour response blocks, whose A blocks the controls write. The
// values are those after the run's preparation: both halves of `balance` already raised by
// 256 (0 in monochrome grading).
#pragma once

#include <array>
#include <cstdint>

namespace filter::hx {

// The values of tables A and B.
struct LutPair {
  std::int32_t a = 0;
  std::int32_t b = 0;

  friend bool operator==(const LutPair&, const LutPair&) = default;
};

// One value per hue: 0, 30, 60, 90, 120, 180, 240 and 300 degrees, and a spare.
using HueBlock = std::array<std::int32_t, 9>;

struct GrainColorParams {
  // Tone.
  LutPair contrast, brightness, blacks, shadows, whites, highlights, balance, midPoint;
  // Hue, saturation and luminance by hue.
  HueBlock hueA{}, hueB{}, saturationA{}, saturationB{}, luminanceA{}, luminanceB{};
  LutPair masterHue, masterSaturation, skinProtect, skinWarmth, skinTint;
  std::int32_t hueSelectOn = 0;
  std::int32_t hueSelect = 0;       // degrees
  std::int32_t hueColorAmount = 0;  // 0..256
  // The black-and-white mix of monochrome grading.
  HueBlock colorBalanceA{}, colorBalanceB{}, colorResponseA{}, colorResponseB{};
  // Toning: green-red and blue-yellow -256..256, strengths 0..1024, mid point -128..128.
  LutPair shadowBlueYellow, shadowGreenRed, shadowStrength, highlightBlueYellow,
      highlightGreenRed, highlightStrength, toningMidPoint, sameAsShadows;
  std::int32_t customWeights = 0;
  std::int32_t monochrome = 0;
  // Applied before grading, in hundredths: gamma -100..100, exposure -300..300;
  // temperature and tint times 100.
  std::int32_t gamma = 0;
  std::int32_t exposure = 0;
  std::int32_t temperature = 0;
  std::int32_t tint = 0;
  // The LUT export: points per cube axis (17, 33 or 65) and mix of the graded values 0..128.
  std::int32_t lutSize = 0;
  std::int32_t blendAmount = 0;
};

}  // namespace filter::hx
