// Copyright Quorvane. All rights reserved.
// The grain effect's parameter record: 243 int32 fields that one instance's controls convert
// into (effects/grain/grain_params.h).
//
// The record is an array indexed by the field constants below, numbered from 0 in record
// order. The first 221 fields are the grain run's parameter block, copied for every frame;
// the last 22 (style index, Style choice, slider values) stay with the binding. Graded
// settings come in pairs: the style's value (the "style" field) beside the user's. A colour
// array holds nine slots; the six colour controls of a group use slots 0, 2, 4, 5, 6 and 7
// (Reds, Yellows, Greens, Cyans, Blues, Magentas), slots 1, 3 and 8 stay 0. Fields no
// control sets stay 0 here; the run fills some of them in its own copy of the block.
#pragma once

#include <array>
#include <cstdint>

namespace hx {

enum GrainField : std::int32_t {
  kFieldApplyStyles = 0,
  kFieldHslAdjustments = 1,
  kFieldBwAdjustments = 2,
  kFieldHslHue = 3,
  kFieldHslSaturation = 4,
  kFieldHslLuminance = 5,
  kFieldBwColorBalanceOn = 6,
  kFieldBwColorResponseOn = 7,
  kFieldStyleMasterSaturation = 8,  // -128 .. 128
  kFieldMasterSaturation = 9,
  kFieldStyleMasterHue = 10,  // -1024 .. 1024
  kFieldMasterHue = 11,
  kFieldStyleHueShifts = 12,  // 9 slots, -324 .. 324
  kFieldHueShifts = 21,
  kFieldStyleSaturationShifts = 30,  // 9 slots, -128 .. 128
  kFieldSaturationShifts = 39,
  kFieldStyleLuminanceShifts = 48,  // 9 slots, -128 .. 128 (Magentas -256 .. 256)
  kFieldLuminanceShifts = 57,
  kFieldSkinTones = 66,
  kFieldStyleSkinProtect = 67,  // 0 .. 100
  kFieldSkinProtect = 68,
  kFieldStyleSkinWarmth = 69,  // -100 .. 100
  kFieldSkinWarmth = 70,
  kFieldStyleSkinTint = 71,  // -100 .. 100
  kFieldSkinTint = 72,
  kFieldGrainOn = 77,
  kFieldCustomWeights = 78,
  kFieldGrainDensity = 79,    // 1 .. 10
  kFieldGrainSoftness = 80,   // 0 .. 400
  kFieldGrainIntensity = 81,  // 0 .. 200
  kFieldGrainVelocity = 82,   // 0 .. 100
  kFieldGrainFlicker = 83,    // 0 .. 100
  kFieldGrainLuminance = 86,  // 0 .. 128
  kFieldGrainChroma = 87,     // 0 .. 128
  kFieldGrainWeights = 88,    // 4 fields
  kFieldGrainShadows = 96,    // tone response, -128 .. 128
  kFieldGrainMidtones = 97,
  kFieldGrainMidtones2 = 98,
  kFieldGrainHighlights = 99,
  kFieldGrainGreenRed = 100,  // grain colour
  kFieldGrainYellowBlue = 102,
  kFieldGrainRedGreen = 104,
  kFieldGrainBlueYellow = 106,
  kFieldGrainDarkLight = 109,
  kFieldGrainLightDark = 110,
  kFieldFilmFormatOn = 113,
  kFieldFilmFormat = 114,  // 0 8mm .. 3 70mm
  kFieldGrainSize = 115,   // 1800 .. 8408
  kFieldGrainType = 116,   // 0 Custom .. 6 Color Noise
  kFieldToneCurve = 117,
  kFieldCurveBase = 118,    // 0 .. 5
  kFieldStyleBlacks = 119,  // tone curve, -256 .. 256
  kFieldBlacks = 120,
  kFieldStyleShadows = 121,
  kFieldShadows = 122,
  kFieldStyleContrast = 123,
  kFieldContrast = 124,
  kFieldStyleBrightness = 125,
  kFieldBrightness = 126,
  kFieldStyleWhites = 127,
  kFieldWhites = 128,
  kFieldStyleHighlights = 129,
  kFieldHighlights = 130,
  kFieldStyleMidPoint = 131,  // -128 .. 128
  kFieldMidPoint = 132,
  kFieldStyleBalance = 133,  // luma/colour balance, -256 .. 256
  kFieldBalance = 134,
  kFieldMonochrome = 135,
  kFieldHueSelectOn = 136,
  kFieldHueSelect = 138,
  kFieldHueColorAmount = 139,
  kFieldColorBalance = 140,   // B&W colour balance, 9 slots, -128 .. 128
  kFieldColorResponse = 158,  // B&W colour response, 9 slots, -128 .. 128
  kFieldToning = 176,
  kFieldStyleShadowBlueYellow = 177,  // -256 .. 256
  kFieldShadowBlueYellow = 178,
  kFieldStyleShadowGreenRed = 179,
  kFieldShadowGreenRed = 180,
  kFieldStyleShadowStrength = 181,  // 0 .. 1024
  kFieldShadowStrength = 182,
  kFieldStyleHighlightBlueYellow = 183,
  kFieldHighlightBlueYellow = 184,
  kFieldStyleHighlightGreenRed = 185,
  kFieldHighlightGreenRed = 186,
  kFieldStyleHighlightStrength = 187,
  kFieldHighlightStrength = 188,
  kFieldStyleToningMidPoint = 189,  // -128 .. 128
  kFieldToningMidPoint = 190,
  kFieldSameAsShadows = 192,
  kFieldShadowToning = 193,     // toning preset, 0 .. 16
  kFieldHighlightToning = 194,  // 0 .. 17
  kFieldHalationOn = 195,
  kFieldHalationLimiter = 196,  // 1 .. 1000
  kFieldHalationSpread = 197,   // 0 .. 100
  kFieldHalationHue = 199,      // 0 .. 128
  kFieldHalationStrength = 200,
  kFieldHalationShowMask = 201,
  kFieldHalationSaturation = 202,
  kFieldHalationGlow = 203,  // 0 .. 100
  kFieldBloomOn = 204,
  kFieldBloomLimiter = 205,     // 1 .. 1000
  kFieldBloomSpread = 206,      // 0 .. 100
  kFieldBloomSmoothness = 207,  // 1 .. 50
  kFieldBloomStrength = 208,    // 0 .. 100
  kFieldBloomShowMask = 209,
  kFieldApplyInputLut = 210,
  kFieldLutSize = 211,         // 17, 33 or 65
  kFieldInputLutChoice = 212,  // the choice as the host has it: 0 "None", n the n-th LUT
  kFieldInputLutIndex = 213,   // 1-based position in the LUT list, 0 none
  kFieldGamma = 214,           // hundredths
  kFieldExposure = 215,        // hundredths
  kFieldTemperature = 216,     // x100
  kFieldTint = 217,            // x100
  kFieldPreviewMode = 218,     // 0 none, 1 split view, 2 side by side
  kFieldSplitOffset = 219,     // -128 .. 128
  kFieldBlendAmount = 220,     // 0 .. 128
  kFieldStyleIndex = 221,
  kFieldStyleChoice = 222,
  kFieldStyleSliders = 223,  // 20 fields, the values of sliders 26 .. 45 as the host has them
};

inline constexpr std::int32_t kGrainRecordFields = 243;
// The run's parameter block is the first 221 fields.
inline constexpr std::int32_t kGrainBlockFields = 221;
inline constexpr std::int32_t kColorSlots = 9;
inline constexpr std::int32_t kStyleSliderCount = 20;

// The slot of the k-th colour control of a group (Reds, Yellows, Greens, Cyans, Blues,
// Magentas) in its nine-slot colour array.
inline constexpr std::array<std::int32_t, 6> kColorSlotOf = {0, 2, 4, 5, 6, 7};

struct GrainRecord {
  // The values before any control has been converted into the record.
  static constexpr std::array<std::int32_t, kGrainRecordFields> initialFields() {
    std::array<std::int32_t, kGrainRecordFields> f{};
    f[kFieldApplyStyles] = 1;
    f[kFieldHslHue] = 1;
    f[kFieldHslSaturation] = 1;
    f[kFieldHslLuminance] = 1;
    f[kFieldBwColorBalanceOn] = 1;
    f[kFieldBwColorResponseOn] = 1;
    f[kFieldGrainIntensity] = 100;
    f[kFieldGrainVelocity] = 100;
    f[kFieldApplyInputLut] = 1;
    f[kFieldLutSize] = 17;
    f[kFieldBlendAmount] = 128;
    for (std::int32_t i = 0; i < kStyleSliderCount; ++i) f[kFieldStyleSliders + i] = 50;
    return f;
  }

  std::array<std::int32_t, kGrainRecordFields> fields = initialFields();

  std::int32_t& operator[](std::int32_t field) { return fields[field]; }
  std::int32_t operator[](std::int32_t field) const { return fields[field]; }

  friend bool operator==(const GrainRecord&, const GrainRecord&) = default;
};
static_assert(sizeof(GrainRecord) == 972);

}  // namespace hx
