// Copyright Quorvane. All rights reserved.
// The skin effect's parameters: the list the host shows and the conversion of its values
// into the record (runner/skin/skin_record.h).
//
// These are parameter slots of the skin binding (vlBase), written as free functions so the
// binding forwards to them: allParams -> skinParams, _mapParam -> mapSkinParam,
// isEnabled -> isSkinParamEnabled, temporalFrameCount -> skinTemporalFrameCount,
// makeInternalData -> makeSkinInternalData, releaseRecord -> releaseSkinRecord,
// paramIdLimit -> kSkinParamIdLimit, productCode -> kSkinProductCode. The hidden flags of
// the list are never overridden.
//
// The conversion is integer arithmetic on the user-interface value, truncating toward zero
// and clamped to each field's range; it runs at 64-bit width, so a host value far outside a
// control's range clamps instead of overflowing. A null record is never converted into and
// never disables anything.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "host/binding.h"
#include "host/frame_statistics.h"
#include "host/internal_data.h"
#include "host/params.h"
#include "runner/skin/skin_record.h"

namespace pluginroot {

// Parameter ids of the skin effect, as the host names them ("CODE_<id>", "GRP_<id>") and
// keeps them in its projects. Each group is closed by the id after its last entry, which
// has no entry of its own.
enum SkinParamId : std::int32_t {
  kSkinHiddenA = 1,
  kSkinHiddenB = 2,
  kSkinViewGroup = 3,
  kSkinViewMode = 4,
  kSkinViewOffset = 5,
  kSkinMaskingGroup = 7,
  kSkinPreview = 8,
  kSkinStability = 9,
  kSkinSensitivity = 10,
  kSkinFaceSize = 11,
  kSkinFeathering = 12,
  kSkinFaceMask = 13,
  kSkinFaceFeatures = 14,
  kSkinSkinMask = 15,
  kSkinHairMask = 16,
  kSkinPeopleMask = 17,
  kSkinPortraitGroup = 19,
  kSkinPortraitAutomatic = 20,
  kSkinPortraitSize = 21,
  kSkinSmoothingGroup = 23,
  kSkinSmoothing = 24,
  kSkinStrength = 25,
  kSkinFineDetails = 26,
  kSkinUniformity = 27,
  kSkinEnhanceGroup = 29,
  kSkinReduceShine = 30,
  kSkinSharpness = 31,
  kSkinFillLightGroup = 33,
  kSkinFillLightOn = 34,
  kSkinFillIntensity = 35,
  kSkinFillHarshness = 36,
  kSkinFillSpread = 37,
  kSkinToneColorGroup = 39,
  kSkinToneColorOn = 40,
  kSkinToneUseMask = 41,
  kSkinWarmth = 42,
  kSkinTint = 43,
  kSkinBrightness = 44,
  kSkinContrast = 45,
};

// One more than the highest parameter id.
inline constexpr std::int32_t kSkinParamIdLimit = 47;
// Ids up to this one are the effect's own, even those no conversion handles.
inline constexpr std::int32_t kSkinLastKnownId = 47;
inline constexpr std::string_view kSkinProductCode = "VVL";

// The skin effect's holder of one record, which it owns.
class VideoVLInternalData final : public InternalData {
 public:
  explicit VideoVLInternalData(std::unique_ptr<vl::SkinParameterRecord> skinRecord);
  ~VideoVLInternalData() override;
  VideoVLInternalData(const VideoVLInternalData&) = delete;
  VideoVLInternalData& operator=(const VideoVLInternalData&) = delete;
};

// The parameter list, built fresh on every call.
Params skinParams();

// Converts one user-interface value of parameter `id` into the record, writing at most one
// field. True for every id of the effect (0 .. kSkinLastKnownId), also those that convert
// nothing; false for any other id and for a null record, which are left unchanged.
bool mapSkinParam(std::int32_t id, vl::SkinParameterRecord* record, std::int32_t value);

// "Offset" only while a view mode is chosen, "Specify" only while the portrait size is not
// automatic, the fill-light amounts only while the fill light is on, the tone and colour
// amounts only while they are on; everything else always.
bool isSkinParamEnabled(std::int32_t id, const vl::SkinParameterRecord* record);

// Frames around the current one a render needs: 3 for Normal and 5 for Enhanced stability,
// 0 for Fast and when there is no record.
std::int32_t skinTemporalFrameCount(const vl::SkinParameterRecord* record);

// A new holder whose record holds the defaults: the initial record with every default of
// the list passed through `binding`'s conversion by the vBase default applyParams.
std::unique_ptr<InternalData> makeSkinInternalData(vBase& binding);

// Frees a record; false when given none.
bool releaseSkinRecord(vl::SkinParameterRecord* record);

// What the per-frame statistics values mean, in their order; logged once per log file as
// "pkey".
inline constexpr std::array<std::uint32_t, 31> kSkinStatisticsKeys = {
    statisticsKey("offp"), statisticsKey("fcnm"), statisticsKey("smth"), statisticsKey("levl"),
    statisticsKey("fine"), statisticsKey("unif"), statisticsKey("shin"), statisticsKey("shar"),
    statisticsKey("ptau"), statisticsKey("ptsz"), statisticsKey("mask"), statisticsKey("temp"),
    statisticsKey("sens"), statisticsKey("fthr"), statisticsKey("face"), statisticsKey("feat"),
    statisticsKey("skin"), statisticsKey("hair"), statisticsKey("back"), statisticsKey("fllt"),
    statisticsKey("flin"), statisticsKey("flhs"), statisticsKey("flsp"), statisticsKey("enha"),
    statisticsKey("enmk"), statisticsKey("wrmt"), statisticsKey("tint"), statisticsKey("brgt"),
    statisticsKey("cntr"), statisticsKey("splt"), statisticsKey("spof"),
};

// The statistics values of a frame in the order of kSkinStatisticsKeys: the binding's
// preview-off-on-export flag, the number of faces in the run's result, then the record's.
std::vector<std::int32_t> skinStatisticsValues(const vl::SkinParameterRecord& record,
                                               std::int32_t previewOff, std::int32_t faceCount);

}  // namespace pluginroot
