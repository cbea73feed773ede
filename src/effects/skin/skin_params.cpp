// Copyright Quorvane. All rights reserved.
#include "effects/skin/skin_params.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/param_makers.h"

namespace pluginroot {
namespace {

using vl::SkinParameterRecord;

// ---- The parameter list ----------------------------------------------------------------

constexpr bool kOpen = true;
constexpr bool kClosed = false;
constexpr bool kHidden = true;

// The option strings passed here each hold three names separated by bars, matching the 3 given to
// makeChoiceParam and the 0 .. 2 range kThreeWay clamps to. A fourth choice would have to change
// both, or its value would be clamped to 2.
ParamChoice threeWay(std::string_view name, std::int32_t id, std::string options) {
  return makeChoiceParam(name, id, std::move(options), 3, 0);
}

// ---- Value conversion ------------------------------------------------------------------

std::int32_t clampTo(std::int64_t x, std::int32_t lo, std::int32_t hi) {
  // Clamping comes before the narrowing cast, so the cast sees a value that already fits 32 bits.
  // std::clamp requires lo not to exceed hi.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, lo, hi));
}

// A percentage on the record's scale of 128.
std::int64_t on128(std::int64_t v) { return v * 128 / 100; }

using Convert = std::int32_t (*)(std::int64_t);

// Any positive value counts as on, anything else as off: 7 gives 1 and -3 gives 0.
constexpr Convert kSwitch = [](std::int64_t v) { return clampTo(v, 0, 1); };
constexpr Convert kThreeWay = [](std::int64_t v) { return clampTo(v, 0, 2); };
constexpr Convert kPercent = [](std::int64_t v) { return clampTo(v, 0, 100); };
constexpr Convert kSigned100 = [](std::int64_t v) { return clampTo(v, -100, 100); };
// 25 becomes 25 * 128 / 100 = 32 and 33 becomes 42 (42.24 truncated). Clamping after the scaling
// bounds the result itself, so 150, scaled to 192, ends at 128.
constexpr Convert kAmount128 = [](std::int64_t v) { return clampTo(on128(v), 0, 128); };
// Truncation toward zero keeps both signs symmetric: 33 gives 42 and -33 gives -42.
constexpr Convert kOffset128 = [](std::int64_t v) { return clampTo(on128(v), -128, 128); };
// The portrait size runs from 16 to 192 over the control's 0 .. 100.
constexpr Convert kPortraitSize = [](std::int64_t v) {
  // The multiplication comes before the division to keep precision: 50 gives 16 + 8800 / 100 =
  // 104, and 33 gives 16 + 58 = 74. Dividing first would turn every setting below 100 into 16.
  return clampTo(16 + v * 176 / 100, 16, 192);
};
// Half of the setting, rounded down: 75 gives 37.
constexpr Convert kFineDetails = [](std::int64_t v) { return clampTo(v * 50 / 100, 0, 50); };
// 50 gives 204750 / 100 = 2047, just under half of the 4095 maximum.
constexpr Convert kUniformity = [](std::int64_t v) { return clampTo(v * 4095 / 100, 0, 4095); };
// The default setting of 25 gives 6375 / 100 = 63.
constexpr Convert kSharpness = [](std::int64_t v) { return clampTo(v * 255 / 100, 0, 255); };
// Smoothing grows with the square root of the setting, so the low end of the control is
// the finely graded one.
constexpr Convert kSmoothing = [](std::int64_t v) {
  // The factor is 1/128, so the share lies in 0 .. 1. The clamp below at 0 also keeps a negative
  // number away from the square root, which would return NaN and make the integer cast undefined.
  const double share = static_cast<double>(clampTo(on128(v), 0, 128)) * 0.0078125;
  // A setting of 25 is 32 on the 128 scale, a share of 0.25, whose root 0.5 gives 64. The default
  // of 75 goes 96, 0.75, 0.866 and ends at 110, and 100 reaches 128.
  return static_cast<std::int32_t>(std::sqrt(share) * 128.0);
};

// One row of the conversion table. The member pointer lets mapSkinParam write whichever field the
// row names with a single statement, so every converted field has to be an std::int32_t of the
// record.
struct Conversion {
  std::int32_t id;
  std::int32_t SkinParameterRecord::*field;
  Convert convert;
};

// mapSkinParam takes the first row whose id matches, so an id must appear once; a second row for
// it would never be reached. The group ids and the two unnamed hidden parameters have no row and
// therefore change nothing in the record. A new control needs a row here as well as an entry in
// skinParams, otherwise its value is accepted but not stored.
constexpr Conversion kConversions[] = {
    {kSkinViewMode, &SkinParameterRecord::viewMode, kThreeWay},
    {kSkinViewOffset, &SkinParameterRecord::viewOffset, kOffset128},
    {kSkinPreview, &SkinParameterRecord::preview, kThreeWay},
    {kSkinStability, &SkinParameterRecord::stability, kThreeWay},
    {kSkinSensitivity, &SkinParameterRecord::sensitivity, kPercent},
    {kSkinFaceSize, &SkinParameterRecord::faceSize, kPercent},
    {kSkinFeathering, &SkinParameterRecord::feathering, kPercent},
    {kSkinFaceMask, &SkinParameterRecord::faceMask, kAmount128},
    {kSkinFaceFeatures, &SkinParameterRecord::faceFeatures, kAmount128},
    {kSkinSkinMask, &SkinParameterRecord::skinMask, kAmount128},
    {kSkinHairMask, &SkinParameterRecord::hairMask, kAmount128},
    {kSkinPeopleMask, &SkinParameterRecord::peopleMask, kAmount128},
    {kSkinPortraitAutomatic, &SkinParameterRecord::portraitAutomatic, kSwitch},
    {kSkinPortraitSize, &SkinParameterRecord::portraitSize, kPortraitSize},
    {kSkinSmoothing, &SkinParameterRecord::smoothing, kSmoothing},
    {kSkinStrength, &SkinParameterRecord::strength, kPercent},
    {kSkinFineDetails, &SkinParameterRecord::fineDetails, kFineDetails},
    {kSkinUniformity, &SkinParameterRecord::uniformity, kUniformity},
    {kSkinReduceShine, &SkinParameterRecord::reduceShine, kAmount128},
    {kSkinSharpness, &SkinParameterRecord::sharpness, kSharpness},
    {kSkinFillLightOn, &SkinParameterRecord::fillLightOn, kSwitch},
    {kSkinFillIntensity, &SkinParameterRecord::fillIntensity, kAmount128},
    {kSkinFillHarshness, &SkinParameterRecord::fillHarshness, kAmount128},
    {kSkinFillSpread, &SkinParameterRecord::fillSpread, kAmount128},
    {kSkinToneColorOn, &SkinParameterRecord::toneColorOn, kSwitch},
    {kSkinToneUseMask, &SkinParameterRecord::toneUseMask, kAmount128},
    {kSkinWarmth, &SkinParameterRecord::warmth, kSigned100},
    {kSkinTint, &SkinParameterRecord::tint, kSigned100},
    {kSkinBrightness, &SkinParameterRecord::brightness, kSigned100},
    {kSkinContrast, &SkinParameterRecord::contrast, kSigned100},
};

}  // namespace

VideoVLInternalData::VideoVLInternalData(std::unique_ptr<vl::SkinParameterRecord> skinRecord) {
  // Ownership passes from the unique_ptr to the raw pointer, which the destructor deletes. A null
  // skinRecord simply leaves the pointer null.
  record = skinRecord.release();
}

VideoVLInternalData::~VideoVLInternalData() {
  // The cast must name the type the constructor stored, because deleting through another type is
  // undefined. A record still held here must not also go to releaseSkinRecord, which would delete
  // it twice.
  delete static_cast<vl::SkinParameterRecord*>(record);
}

// The number after each group id is the id that closes the group, one past its last entry: Masking
// ends with People Mask at 17 and closes at 18. The ranges and defaults are on the control's
// scale, not the record's, so the Smoothing default of 75 reaches a new record as 110. The
// three-way controls start at 0, the first name in their options.
Params skinParams() {
  return Params{{
      makeValueParam("", kSkinHiddenA, 0, 1000000, 0, kParamDouble, kHidden),
      makeValueParam("", kSkinHiddenB, 0, 1000000, 0, kParamDouble, kHidden),
      makeGroupParam("Before/After View", kSkinViewGroup, 6, kClosed,
                     {threeWay("Mode", kSkinViewMode, "None|Split View|Side-by-Side"),
                      makeValueParam("Offset", kSkinViewOffset, -100, 100, 0, kParamInt)}),
      makeGroupParam(
          "Masking", kSkinMaskingGroup, 18, kClosed,
          {threeWay("Preview", kSkinPreview, "None|White|Black"),
           threeWay("Stability", kSkinStability, "Fast|Normal|Enhanced"),
           makeValueParam("Sensitivity", kSkinSensitivity, 0, 100, 50, kParamInt, kHidden),
           makeValueParam("Face Size", kSkinFaceSize, 0, 100, 50, kParamInt, kHidden),
           makeValueParam("Feathering", kSkinFeathering, 0, 100, 25, kParamInt),
           makeValueParam("Face Mask", kSkinFaceMask, 0, 100, 25, kParamPercent),
           makeValueParam("Face Features", kSkinFaceFeatures, 0, 100, 100, kParamPercent),
           makeValueParam("Skin Mask", kSkinSkinMask, 0, 100, 50, kParamPercent),
           makeValueParam("Hair Mask", kSkinHairMask, 0, 100, 50, kParamPercent),
           makeValueParam("People Mask", kSkinPeopleMask, 0, 100, 50, kParamPercent)}),
      makeGroupParam("Portrait Size", kSkinPortraitGroup, 22, kClosed,
                     {makeValueParam("Automatic", kSkinPortraitAutomatic, 0, 1, 1, kParamBool),
                      makeValueParam("Specify", kSkinPortraitSize, 0, 100, 50, kParamInt)}),
      makeGroupParam("Skin Smoothing", kSkinSmoothingGroup, 28, kOpen,
                     {makeValueParam("Smoothing", kSkinSmoothing, 0, 100, 75, kParamPercent),
                      makeValueParam("Strength", kSkinStrength, 0, 100, 75, kParamInt),
                      makeValueParam("Fine Details", kSkinFineDetails, 0, 100, 50, kParamInt),
                      makeValueParam("Uniformity", kSkinUniformity, 0, 100, 50, kParamInt)}),
      makeGroupParam("Enhancements", kSkinEnhanceGroup, 32, kOpen,
                     {makeValueParam("Reduce Shine", kSkinReduceShine, 0, 100, 25, kParamInt),
                      makeValueParam("Sharpness", kSkinSharpness, 0, 100, 25, kParamInt)}),
      makeGroupParam("Fill Light", kSkinFillLightGroup, 38, kClosed,
                     {makeValueParam("Turn On", kSkinFillLightOn, 0, 1, 0, kParamBool),
                      makeValueParam("Intensity", kSkinFillIntensity, 0, 100, 50, kParamInt),
                      makeValueParam("Harshness", kSkinFillHarshness, 0, 100, 25, kParamInt),
                      makeValueParam("Spread", kSkinFillSpread, 0, 100, 50, kParamInt)}),
      makeGroupParam("Tone & Color", kSkinToneColorGroup, 46, kClosed,
                     {makeValueParam("Enable", kSkinToneColorOn, 0, 1, 0, kParamBool),
                      makeValueParam("Use Mask", kSkinToneUseMask, 0, 100, 100, kParamPercent),
                      makeValueParam("Warmth", kSkinWarmth, -100, 100, 0, kParamInt),
                      makeValueParam("Tint", kSkinTint, -100, 100, 0, kParamInt),
                      makeValueParam("Brightness", kSkinBrightness, -100, 100, 0, kParamInt),
                      makeValueParam("Contrast", kSkinContrast, -100, 100, 0, kParamInt)}),
  }};
}

// Looks the id up in kConversions and stores the converted value in that row's field. Id 27 with
// value 50, for example, sets uniformity to 2047. The value widens to 64 bits when it is passed to
// the converter, before any multiplication.
bool mapSkinParam(std::int32_t id, vl::SkinParameterRecord* record, std::int32_t value) {
  if (record == nullptr) return false;
  for (const Conversion& conversion : kConversions) {
    if (conversion.id != id) continue;
    record->*conversion.field = conversion.convert(value);
    return true;
  }
  // Reached when no row matched. Id 18, which closes the Masking group, returns true with nothing
  // written, while -1 and 48 return false.
  return id >= 0 && id <= kSkinLastKnownId;
}

// Decides from the converted record, not from the host's raw values, so a controlling parameter
// has to be mapped into the record before its dependents are asked about.
bool isSkinParamEnabled(std::int32_t id, const vl::SkinParameterRecord* record) {
  if (record == nullptr) return true;
  switch (id) {
    case kSkinViewOffset: return record->viewMode != 0;
    case kSkinPortraitSize: return record->portraitAutomatic == 0;
    case kSkinFillIntensity:
    case kSkinFillHarshness:
    case kSkinFillSpread: return record->fillLightOn != 0;
    case kSkinToneUseMask:
    case kSkinWarmth:
    case kSkinTint:
    case kSkinBrightness:
    // Use Mask, Warmth, Tint, Brightness and Contrast share this one test. The switch itself,
    // kSkinToneColorOn, falls to the default and stays enabled, or it could not be turned on
    // again.
    case kSkinContrast: return record->toneColorOn != 0;
    default: return true;
  }
}

std::int32_t skinTemporalFrameCount(const vl::SkinParameterRecord* record) {
  if (record == nullptr) return 0;
  // The field holds the index of the chosen option, so 0 is Fast, 1 Normal and 2 Enhanced.
  // Reordering the Stability options would silently change these counts.
  switch (record->stability) {
    case 1: return 3;
    case 2: return 5;
    default: return 0;
  }
}

std::unique_ptr<InternalData> makeSkinInternalData(vBase& binding) {
  auto record = std::make_unique<vl::SkinParameterRecord>();
  // The qualified name calls vBase's own applyParams even when the binding overrides it. The
  // record stays in its unique_ptr during the call, so an exception from a conversion frees it.
  binding.vBase::applyParams(record.get(), skinParams());
  return std::make_unique<VideoVLInternalData>(std::move(record));
}

// The caller must own the record and drop its pointer afterwards, as it dangles once this returns
// true.
bool releaseSkinRecord(vl::SkinParameterRecord* record) {
  if (record == nullptr) return false;
  delete record;
  return true;
}

// Gives the record's converted values rather than the control settings: a default Smoothing is
// reported as 110, not 75.
std::vector<std::int32_t> skinStatisticsValues(const vl::SkinParameterRecord& record,
                                               std::int32_t previewOff, std::int32_t faceCount) {
  const vl::SkinParameterRecord& r = record;
  // Position is the sole link between a value and its key, so both lists must change together. The
  // array's size comes from the key list: one value too many does not compile, but a missing one
  // would leave a zero at the end, and two swapped values would go unnoticed.
  const std::array<std::int32_t, kSkinStatisticsKeys.size()> values = {
      previewOff,      faceCount,       r.smoothing,   r.strength,          r.fineDetails,
      r.uniformity,    r.reduceShine,   r.sharpness,   r.portraitAutomatic, r.portraitSize,
      r.preview,       r.stability,     r.sensitivity, r.feathering,        r.faceMask,
      r.faceFeatures,  r.skinMask,      r.hairMask,    r.peopleMask,        r.fillLightOn,
      r.fillIntensity, r.fillHarshness, r.fillSpread,  r.toneColorOn,       r.toneUseMask,
      r.warmth,        r.tint,          r.brightness,  r.contrast,          r.viewMode,
      r.viewOffset,
  };
  return {values.begin(), values.end()};
}

}  // namespace pluginroot
