// Copyright Quorvane. All rights reserved.
// The grain effect's parameters: the list the host shows and the conversion of its values
// into the record (effects/grain/grain_record.h).
//
// These are parameter slots of the grain binding (hxBase), written as free functions so the
// binding forwards to them: allParams -> grainParams, _mapParam -> mapGrainParam,
// makeInternalData -> makeGrainInternalData, releaseRecord -> releaseGrainRecord,
// paramIdLimit -> kGrainParamIdLimit, productCode -> kGrainProductCode. The rules and the
// dependent presets are in grain_rules.h, the styles in grain_styles.h.
//
// The conversion is integer arithmetic on the user-interface value, truncating toward zero
// and clamped to each field's range; it runs at 64-bit width, so a host value far outside a
// control's range clamps instead of overflowing. While the record's Apply Styles field is on,
// the selected style first adjusts the value of each parameter its sliders drive.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "runner/grain/grain_record.h"
#include "host/binding.h"
#include "host/internal_data.h"
#include "host/params.h"

namespace pluginroot {

// Parameter ids of the grain effect, as the host names them ("CODE_<id>", "BTN_<id>",
// "GRP_<id>") and keeps them in its projects. There is no parameter 72. A run of six colour
// controls (Reds, Yellows, Greens, Cyans, Blues, Magentas) is named by its first id.
enum GrainParamId : std::int32_t {
  kGrainHiddenA = 1,
  kGrainHiddenB = 2,
  kGrainViewGroup = 3,
  kGrainPreviewMode = 4,
  kGrainPreviewOffset = 5,
  kGrainInputGroup = 7,
  kGrainLutFolderButton = 8,
  kGrainInputLut = 9,
  kGrainLutIdBytes = 10,  // 10 .. 13, the chosen LUT's identity
  kGrainGamma = 14,
  kGrainExposure = 15,
  kGrainTemperature = 16,
  kGrainTint = 17,
  kGrainStylesGroup = 19,
  kGrainApplyStyles = 20,
  kGrainStyle = 21,
  kGrainStyleIdBytes = 22,  // 22 .. 25, the chosen style's identity
  kGrainFirstSlider = 26,   // 26 .. 45
  kGrainLastSlider = 45,
  kGrainInspireButton = 46,
  kGrainFilmGroup = 48,
  kGrainAddGrain = 49,
  kGrainFormat = 50,
  kGrainScale = 51,
  kGrainSoftness = 52,
  kGrainType = 53,
  kGrainIntensity = 54,
  kGrainVelocity = 55,
  kGrainFlicker = 56,
  kGrainLuminanceAmount = 57,
  kGrainChromaAmount = 58,
  kGrainDensity = 59,
  kGrainShadowResponse = 60,
  kGrainMidtoneResponse = 61,
  kGrainHighlightResponse = 62,
  kGrainDarkLight = 63,
  kGrainBlueYellow = 64,
  kGrainGreenRed = 65,
  kGrainHalationGroup = 67,
  kGrainAddHalation = 68,
  kGrainHalationMask = 69,
  kGrainHalationLimiter = 70,
  kGrainHalationSpread = 71,
  kGrainHalationHue = 73,
  kGrainHalationSaturation = 74,
  kGrainHalationGlow = 75,
  kGrainHalationStrength = 76,
  kGrainBloomGroup = 78,
  kGrainAddBloom = 79,
  kGrainBloomMask = 80,
  kGrainBloomLimiter = 81,
  kGrainBloomSpread = 82,
  kGrainBloomSmoothness = 83,
  kGrainBloomStrength = 84,
  kGrainGradingGroup = 86,
  kGrainMonochrome = 87,
  kGrainToning = 88,
  kGrainShadowToning = 89,
  kGrainShadowBlueYellow = 90,
  kGrainShadowGreenRed = 91,
  kGrainShadowStrength = 92,
  kGrainHighlightToning = 93,
  kGrainHighlightBlueYellow = 94,
  kGrainHighlightGreenRed = 95,
  kGrainHighlightStrength = 96,
  kGrainToningMidPoint = 97,
  kGrainToneCurve = 98,
  kGrainCurveBase = 99,
  kGrainBrightness = 100,
  kGrainContrast = 101,
  kGrainBlacks = 102,
  kGrainShadows = 103,
  kGrainHighlights = 104,
  kGrainWhites = 105,
  kGrainMidPoint = 106,
  kGrainBalance = 107,
  kGrainHsl = 108,
  kGrainMasterSaturation = 109,
  kGrainMasterHue = 110,
  kGrainHslHue = 111,
  kGrainHueReds = 112,  // 112 .. 117
  kGrainHslSaturation = 118,
  kGrainSaturationReds = 119,  // 119 .. 124
  kGrainHslLuminance = 125,
  kGrainLuminanceReds = 126,  // 126 .. 131
  kGrainBw = 132,
  kGrainBwColorBalance = 133,
  kGrainColorBalanceReds = 134,  // 134 .. 139
  kGrainBwColorResponse = 140,
  kGrainColorResponseReds = 141,  // 141 .. 146
  kGrainOutputGroup = 148,
  kGrainBlendAmount = 149,
  kGrainLutExportGroup = 151,
  kGrainApplyInputLut = 152,
  kGrainLutFormat = 153,
  kGrainSaveLutButton = 154,
  kGrainSkinTones = 156,
  kGrainSkinProtect = 157,
  kGrainSkinWarmth = 158,
  kGrainSkinTint = 159,
};

inline constexpr std::int32_t kGrainColorCount = 6;
// One more than the highest parameter id.
inline constexpr std::int32_t kGrainParamIdLimit = 160;
inline constexpr std::string_view kGrainProductCode = "VHX";

// The grain effect's holder of one record, which it owns.
class VideoHXInternalData final : public InternalData {
 public:
  explicit VideoHXInternalData(std::unique_ptr<hx::GrainRecord> grainRecord);
  ~VideoHXInternalData() override;
  VideoHXInternalData(const VideoHXInternalData&) = delete;
  VideoHXInternalData& operator=(const VideoHXInternalData&) = delete;
};

// The parameter list, built fresh on every call. `lutNames` are the names of the loaded
// LUTs in list order; the Input LUT choice offers "None" and then each of them.
Params grainParams(std::span<const std::string> lutNames);

// Converts one user-interface value of parameter `id` into the record. True whenever there
// is a record, also for ids that store nothing; false and nothing written without one.
bool mapGrainParam(std::int32_t id, hx::GrainRecord* record, std::int32_t value);

// A new holder whose record holds the defaults: the initial record with every default of
// `binding`'s list passed through its conversion by the vBase default applyParams.
std::unique_ptr<InternalData> makeGrainInternalData(vBase& binding);

// Frees a record; false when given none.
bool releaseGrainRecord(hx::GrainRecord* record);

}  // namespace pluginroot
