// Copyright Quorvane. All rights reserved.
#include "effects/noise/noise_params.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/param_makers.h"

namespace pluginroot {
namespace {

using mz::NoiseRecord;

// The arithmetic runs at 64-bit width: a host value far outside a control's range must
// clamp, not overflow.
std::int32_t clampTo(std::int64_t x, std::int32_t lo, std::int32_t hi) {
  // Both bounds are 32-bit, so the narrowing cast loses nothing. A noise level of 2000000000
  // becomes 3999999900 in noiseLevel and clamps to 100 here; in 32-bit arithmetic it would have
  // overflowed before reaching the clamp. `lo` must not exceed `hi`.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, lo, hi));
}

// A percentage on the record's scale of 128.
std::int64_t on128(std::int64_t value) { return value * 128 / 100; }

// The noise level controls show 50 as the neutral setting; the record holds -100 .. 100.
std::int32_t noiseLevel(std::int64_t value) { return clampTo(2 * value - 100, -100, 100); }

// Filter strength grows with the square root of the setting, so the low end of the
// control is the finely graded one.
std::int32_t filterStrength(std::int64_t value) {
  // Clamping first keeps a negative setting out of the square root. 0.0078125 is 1/128, so `share`
  // lies in 0 .. 1. A setting of 25 gives 32, share 0.25, root 0.5 and a strength of 64; the
  // default of 80 gives 102 and then, truncated, 114.
  const double share = static_cast<double>(clampTo(on128(value), 0, 128)) * 0.0078125;
  return static_cast<std::int32_t>(std::sqrt(share) * 128.0);
}

// Up to half strength the run combines three frames, above it five.
void storeTemporal(NoiseRecord& record, std::int64_t value) {
  // The division drops the fraction, and the mode is chosen from the truncated strength, so the
  // two stored fields agree. Setting 1 gives 0 and turns temporal filtering off, 50 and 51 both
  // give 32 and mode 1, and 52 gives 33 and mode 2.
  const std::int32_t strength = clampTo(value * 64 / 100, 0, 64);
  record.temporalStrength = strength;
  record.temporalMode = strength == 0 ? 0 : strength <= 32 ? 1 : 2;
}

using Store = void (*)(NoiseRecord&, std::int64_t);

struct Conversion {
  std::int32_t id;
  Store store;
};

// Lambdas without captures convert to plain function pointers, which lets the table be constexpr.
// The lookup stops at the first match, so a second entry for the same id would never run. Group
// ids and the two hidden values have no entry.
constexpr Conversion kConversions[] = {
    {kNoisePreviewMode, [](NoiseRecord& r, std::int64_t v) { r.previewMode = clampTo(v, 0, 2); }},
    {kNoisePreviewOffset,
     [](NoiseRecord& r, std::int64_t v) { r.previewOffset = clampTo(on128(v), -128, 128); }},
    {kNoiseLumaLevel, [](NoiseRecord& r, std::int64_t v) { r.lumaLevel = noiseLevel(v); }},
    {kNoiseColorLevel, [](NoiseRecord& r, std::int64_t v) { r.colorLevel = noiseLevel(v); }},
    {kNoiseHighlights,
     [](NoiseRecord& r, std::int64_t v) { r.highlights = clampTo(v, -100, 100); }},
    {kNoiseMidtones, [](NoiseRecord& r, std::int64_t v) { r.midtones = clampTo(v, -100, 100); }},
    {kNoiseShadows, [](NoiseRecord& r, std::int64_t v) { r.shadows = clampTo(v, -100, 100); }},
    {kNoiseDetailSmall,
     [](NoiseRecord& r, std::int64_t v) { r.detailSmall = clampTo(v, -100, 100); }},
    {kNoiseDetailMedium,
     [](NoiseRecord& r, std::int64_t v) { r.detailMedium = clampTo(v, -100, 100); }},
    {kNoiseDetailLarge,
     [](NoiseRecord& r, std::int64_t v) { r.detailLarge = clampTo(v, -100, 100); }},
    {kNoiseLumaFilter, [](NoiseRecord& r, std::int64_t v) { r.lumaFilter = filterStrength(v); }},
    {kNoiseColorFilter, [](NoiseRecord& r, std::int64_t v) { r.colorFilter = filterStrength(v); }},
    {kNoiseTemporal, storeTemporal},
    // Tolerance is kept with the instance but the pipeline has no use for it.
    {kNoiseTolerance, [](NoiseRecord&, std::int64_t) {}},
    {kNoiseSharpening,
     [](NoiseRecord& r, std::int64_t v) { r.sharpening = clampTo(v * 256 / 100, 0, 256); }},
    {kNoiseLight, [](NoiseRecord& r, std::int64_t v) { r.light = clampTo(on128(v), 0, 128); }},
    {kNoiseWhiteBalance,
     [](NoiseRecord& r, std::int64_t v) { r.whiteBalance = clampTo(on128(v), 0, 128); }},
};

}  // namespace

VideoMZInternalData::VideoMZInternalData(std::unique_ptr<mz::NoiseRecord> noiseRecord) {
  // release() gives up ownership without freeing, so from here on the destructor is responsible
  // for the record.
  record = noiseRecord.release();
}

// The held pointer is untyped, so it must be cast back to the type the constructor stored before
// delete can destroy it properly. Passing the same record to releaseNoiseRecord while it is still
// held here would free it twice.
VideoMZInternalData::~VideoMZInternalData() { delete static_cast<mz::NoiseRecord*>(record); }

Params noiseParams() {
  constexpr bool open = true;
  constexpr bool closed = false;
  constexpr bool hidden = true;
  // The position of an option is the value stored as previewMode, with 0 for "None". A further
  // option needs its name, a higher optionCount and a wider clamp in kConversions, or it would be
  // stored as 2.
  ParamChoice mode{.name = "Mode",
                   .options = "None|Split View|Side-by-Side",
                   .optionCount = 3,
                   .defaultValue = 0,
                   .id = kNoisePreviewMode};
  // The defaults are in user-interface units and also determine the initial record, since
  // makeNoiseInternalData converts them. Luma and Color at 50 become 0, Temporal at 50 becomes
  // strength 32 with mode 1, and Sharpening at 20 becomes 51.
  return Params{{
      makeValueParam("", kNoiseHiddenA, 0, 1000000, 0, kParamDouble, hidden),
      makeValueParam("", kNoiseHiddenB, 0, 1000000, 0, kParamDouble, hidden),
      makeGroupParam("Before/After View", kNoiseViewGroup, 6, closed,
                     {std::move(mode),
                      makeValueParam("Offset", kNoisePreviewOffset, -100, 100, 0, kParamInt)}),
      makeGroupParam(
          "Noise Level", kNoiseLevelGroup, 20, open,
          {
              makeValueParam("Luma", kNoiseLumaLevel, 0, 100, 50, kParamInt),
              makeValueParam("Color", kNoiseColorLevel, 0, 100, 50, kParamInt),
              makeGroupParam(
                  "Tonal Range", kNoiseTonalGroup, 14, closed,
                  {makeValueParam("Highlights", kNoiseHighlights, -100, 100, 0, kParamInt),
                   makeValueParam("Midtones", kNoiseMidtones, -100, 100, 0, kParamInt),
                   makeValueParam("Shadows", kNoiseShadows, -100, 100, 0, kParamInt)}),
              makeGroupParam("Detail Size", kNoiseDetailGroup, 19, closed,
                             {makeValueParam("Small", kNoiseDetailSmall, -100, 100, 0, kParamInt),
                              makeValueParam("Medium", kNoiseDetailMedium, -100, 100, 0, kParamInt),
                              makeValueParam("Large", kNoiseDetailLarge, -100, 100, 0, kParamInt)}),
          }),
      makeGroupParam(
          "Noise Filter", kNoiseFilterGroup, 26, open,
          {makeValueParam("Luma Filter", kNoiseLumaFilter, 0, 100, 80, kParamPercent),
           makeValueParam("Color Filter", kNoiseColorFilter, 0, 100, 80, kParamPercent),
           makeValueParam("Temporal", kNoiseTemporal, 0, 100, 50, kParamPercent),
           makeValueParam("Tolerance", kNoiseTolerance, 0, 100, 50, kParamPercent, hidden)}),
      makeGroupParam("Enhancements", kNoiseEnhanceGroup, 31, open,
                     {makeValueParam("Sharpening", kNoiseSharpening, 0, 100, 20, kParamInt),
                      makeValueParam("Light", kNoiseLight, 0, 100, 0, kParamInt),
                      makeValueParam("White Balance", kNoiseWhiteBalance, 0, 100, 0, kParamInt)}),
  }};
}

bool mapNoiseParam(std::int32_t id, mz::NoiseRecord* record, std::int32_t value) {
  if (record == nullptr) return false;
  for (const Conversion& conversion : kConversions) {
    if (conversion.id != id) continue;
    conversion.store(*record, value);
    // Set after any table match, even for Tolerance, whose entry stores nothing else; ids without
    // an entry leave the mark alone.
    record->mappedMark = mz::kMappedMark;
    return true;
  }
  // Reached by ids without a conversion. Groups such as 3 and the hidden values 1 and 2 still
  // count as handled, while -1 and 33 are refused.
  return id >= 0 && id <= kNoiseLastKnownId;
}

bool isNoiseParamEnabled(std::int32_t id, const mz::NoiseRecord* record) {
  if (record == nullptr) return true;
  switch (id) {
    case kNoisePreviewOffset: return record->previewMode != 0;
    // Tests the converted strength, not the setting, so a Temporal setting of 1, which truncates
    // to 0, leaves Tolerance disabled.
    case kNoiseTolerance: return record->temporalStrength != 0;
    default: return true;
  }
}

std::int32_t noiseTemporalFrameCount(const mz::NoiseRecord* record) {
  if (record == nullptr) return 0;
  // storeTemporal sets modes 0 to 2, so a Temporal setting of 50 asks for 3 frames and 100 for 5.
  // Any unlisted mode counts as no temporal filtering.
  switch (record->temporalMode) {
    case 1: return 3;
    case 2: return 5;
    case 3: return 7;
    default: return 0;
  }
}

std::unique_ptr<InternalData> makeNoiseInternalData(vBase& binding) {
  auto record = std::make_unique<mz::NoiseRecord>();
  // The qualified name selects vBase's own applyParams even where a derived class overrides it.
  // The unique_ptr keeps the record until the holder takes it over, so an exception here would not
  // leak it.
  binding.vBase::applyParams(record.get(), noiseParams());
  return std::make_unique<VideoMZInternalData>(std::move(record));
}

bool releaseNoiseRecord(mz::NoiseRecord* record) {
  if (record == nullptr) return false;
  delete record;
  return true;
}

}  // namespace pluginroot
