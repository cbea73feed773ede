// Copyright Quorvane. All rights reserved.
// What the colour-cube build kernel reads, filled by the grain pipeline for each launch: its
// settings block, the layout of the two grading table sets and of the cube it writes.
//
// A grading table set is one buffer of six planes of 65536 signed 32-bit entries, plane
// after plane: the tone offset curve, the red-difference and blue-difference toning curves
// (all three indexed by luma 0..43983), then the hue shift, saturation gain and lightness
// curves (indexed by hue 0..65535). The cube is n^3 triples of floats in [0, 1], red index
// fastest, then green, then blue. An input LUT is a buffer of float triples: n entries for a
// one-dimensional LUT, n^3 in the cube's layout for a three-dimensional one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kernels/grain/lut_args.h"

namespace hx {

inline constexpr std::string_view kColorLutBuildName = "process_calcHXColorLUT";

inline constexpr std::int32_t kGradingPlanes = 6;
inline constexpr std::int32_t kGradingPlaneEntries = 65536;
inline constexpr std::int32_t kGradingSetEntries = kGradingPlanes * kGradingPlaneEntries;
inline constexpr std::int32_t kGradingSetBytes = kGradingSetEntries * 4;

// The planes of a set, in buffer order.
enum GradingPlane : std::int32_t {
  kToneCurvePlane = 0,
  kRedToningPlane = 1,
  kBlueToningPlane = 2,
  kHueShiftPlane = 3,
  kSaturationPlane = 4,
  kLightnessPlane = 5,
};

// The largest luma of the YCC working format (65535 white), the range of the luma planes.
inline constexpr std::int32_t kLumaMax = 43983;

// Bytes of one cube or input LUT entry.
inline constexpr std::int32_t kLutEntryBytes = static_cast<std::int32_t>(sizeof(kernels::LutRgb));

// 32 fields of 32 bits, filled once per launch. A block of another size reads as all
// zeros, which gives a cube size of 0: the kernel then writes nothing. The fields marked
// "not read" carry the pipeline's colour selection, which the grading stages do not use.
struct ColorLutSettings {
  std::int32_t accentRed;       // not read
  std::int32_t accentGreen;     // not read
  std::int32_t accentBlue;      // not read
  std::int32_t monochrome;      // 1: monochrome grading
  std::int32_t hueColorAmount;  // not read
  std::int32_t hueSelectOn;     // not read
  // How each stage's tone curve divides between R, G and B (weight split / 512) and luma
  // (weight (512 - split) / 512).
  std::int32_t curveSplit1;
  std::int32_t curveSplit2;
  std::int32_t saturationOffset1;  // added to the first stage's saturation entries
  std::int32_t hueOffset1;         // first stage's hue offset, 1/2048 of a turn
  std::int32_t saturationOffset2;
  std::int32_t hueOffset2;
  std::int32_t hueSelect;          // not read
  float chromaReduction;           // chroma times (1 - this) before the toning
  std::int32_t size;               // n, points per cube axis, at least 2
  std::int32_t mix;                // 0..128 of the graded over the ungraded value
  std::int32_t inputLut1DSize;     // 0: no one-dimensional input LUT
  std::int32_t inputLut3DSize;     // 0: no three-dimensional input LUT
  std::int32_t gamma;              // exponent e^(gamma / 100); 0: off
  std::int32_t exposure;           // gain 2^(exposure / 200); 0: off
  std::int32_t whiteBalanceOn;
  float whiteBalanceGain[3];       // R, G, B
  float inputLutScale[3];          // 1 / (domain maximum - minimum), per channel
  float unity;                     // not read
  float inputLutMin[3];            // domain minimum, per channel
  std::int32_t reserved;
};
static_assert(sizeof(ColorLutSettings) == 128);
static_assert(offsetof(ColorLutSettings, chromaReduction) == 52 &&
              offsetof(ColorLutSettings, size) == 56 &&
              offsetof(ColorLutSettings, whiteBalanceGain) == 84 &&
              offsetof(ColorLutSettings, inputLutMin) == 112);

}  // namespace hx
