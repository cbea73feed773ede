// Copyright Quorvane. All rights reserved.
// The noise effect's parameters: the list the host shows, the record its values convert
// into, and the rules derived from the record.
//
// These are the parameter slots of the noise binding (mzBase), written as free functions
// so the binding forwards to them: allParams -> noiseParams, _mapParam -> mapNoiseParam,
// isEnabled -> isNoiseParamEnabled, temporalFrameCount -> noiseTemporalFrameCount,
// makeInternalData -> makeNoiseInternalData, releaseRecord -> releaseNoiseRecord,
// paramIdLimit -> kNoiseParamIdLimit, productCode -> kNoiseProductCode.
//
// The conversion is integer arithmetic on the user-interface value, clamped to each
// field's range, so a value outside a control's range still yields a valid record. A null
// record is never converted into and never disables anything.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "host/binding.h"
#include "host/internal_data.h"
#include "host/params.h"
#include "runner/noise/noise_record.h"

namespace pluginroot {

// Parameter ids of the noise effect, as the host names them ("CODE_<id>", "GRP_<id>").
enum NoiseParamId : std::int32_t {
  kNoiseHiddenA = 1,
  kNoiseHiddenB = 2,
  kNoiseViewGroup = 3,
  kNoisePreviewMode = 4,
  kNoisePreviewOffset = 5,
  kNoiseLevelGroup = 7,
  kNoiseLumaLevel = 8,
  kNoiseColorLevel = 9,
  kNoiseTonalGroup = 10,
  kNoiseHighlights = 11,
  kNoiseMidtones = 12,
  kNoiseShadows = 13,
  kNoiseDetailGroup = 15,
  kNoiseDetailSmall = 16,
  kNoiseDetailMedium = 17,
  kNoiseDetailLarge = 18,
  kNoiseFilterGroup = 21,
  kNoiseLumaFilter = 22,
  kNoiseColorFilter = 23,
  kNoiseTemporal = 24,
  kNoiseTolerance = 25,
  kNoiseEnhanceGroup = 27,
  kNoiseSharpening = 28,
  kNoiseLight = 29,
  kNoiseWhiteBalance = 30,
};

// One more than the highest parameter id.
inline constexpr std::int32_t kNoiseParamIdLimit = 32;
// Ids up to this one are the effect's own, even those no conversion handles.
inline constexpr std::int32_t kNoiseLastKnownId = 32;
inline constexpr std::string_view kNoiseProductCode = "VMZ";

// The noise effect's holder of one record, which it owns.
class VideoMZInternalData final : public InternalData {
 public:
  explicit VideoMZInternalData(std::unique_ptr<mz::NoiseRecord> noiseRecord);
  ~VideoMZInternalData() override;
  VideoMZInternalData(const VideoMZInternalData&) = delete;
  VideoMZInternalData& operator=(const VideoMZInternalData&) = delete;
};

// The parameter list, built fresh on every call.
Params noiseParams();

// Converts one user-interface value of parameter `id` into the record. True for every id
// of the effect (0 .. kNoiseLastKnownId), also those that convert nothing; false for any
// other id and for a null record, which are left unchanged.
bool mapNoiseParam(std::int32_t id, mz::NoiseRecord* record, std::int32_t value);

// "Offset" only while a preview mode is chosen, "Tolerance" only while temporal filtering
// is on; everything else always.
bool isNoiseParamEnabled(std::int32_t id, const mz::NoiseRecord* record);

// Frames around the current one a render needs: 3, 5 or 7 by the temporal mode, 0 when
// temporal filtering is off or there is no record.
std::int32_t noiseTemporalFrameCount(const mz::NoiseRecord* record);

// A new holder whose record holds the defaults: the initial record with every default of
// the list passed through `binding`'s conversion by the vBase default applyParams.
std::unique_ptr<InternalData> makeNoiseInternalData(vBase& binding);

// Frees a record; false when given none.
bool releaseNoiseRecord(mz::NoiseRecord* record);

}  // namespace pluginroot
