// Copyright Quorvane. All rights reserved.
// The skin effect's parameter record: 32 int32 fields that one instance's controls convert
// into (effects/skin/skin_params.h) and that the skin run reads.
//
// The render copies the record whole into the run's input; the run derives its effective
// settings from a copy (skin_run_settings.h), in which only fineDetails, baseDetail,
// portraitLevel and uniformity change. Amounts on a scale of 128 are the controls'
// percentages times 128 / 100. The member initialisers are the values a record holds
// before any control has been converted into it.
#pragma once

#include <cstdint>

namespace vl {

struct SkinParameterRecord {
  std::int32_t fineDetails = 20;       // 0 .. 50
  std::int32_t baseDetail = 20;        // fixed; no control sets it
  std::int32_t portraitAutomatic = 1;  // 1: the portrait size follows the detected faces
  std::int32_t portraitSize = 192;     // 16 .. 192, the size given by hand
  std::int32_t portraitLevel = 192;    // the size in use; the effective settings set it
  std::int32_t strength = 0;           // 0 .. 100
  std::int32_t smoothing = 0;          // 0 .. 128, on a square-root curve
  std::int32_t faceMask = 0;           // mask weights, 0 .. 128
  std::int32_t faceFeatures = 0;
  std::int32_t skinMask = 0;
  std::int32_t hairMask = 0;
  std::int32_t peopleMask = 0;
  std::int32_t uniformity = 0;     // 0 .. 4095
  std::int32_t reduceShine = 0;    // 0 .. 128
  std::int32_t sharpness = 0;      // 0 .. 255
  std::int32_t stability = 0;      // 0 Fast, 1 Normal, 2 Enhanced
  std::int32_t feathering = 0;     // 0 .. 100
  std::int32_t sensitivity = 0;    // 0 .. 100
  std::int32_t faceSize = 0;       // 0 .. 100
  std::int32_t preview = 0;        // mask preview: 0 none, 1 white, 2 black
  std::int32_t fillIntensity = 0;  // fill light, 0 .. 128 each
  std::int32_t fillHarshness = 0;
  std::int32_t fillSpread = 0;
  std::int32_t fillLightOn = 0;
  std::int32_t toneUseMask = 0;  // 0 .. 128: how far tone and colour follow the skin mask
  std::int32_t warmth = 0;       // -100 .. 100 each
  std::int32_t tint = 0;
  std::int32_t brightness = 0;
  std::int32_t contrast = 0;
  std::int32_t toneColorOn = 0;
  std::int32_t viewMode = 0;    // 0 none, 1 split view, 2 side by side
  std::int32_t viewOffset = 0;  // -128 .. 128

  friend bool operator==(const SkinParameterRecord&, const SkinParameterRecord&) = default;
};
static_assert(sizeof(SkinParameterRecord) == 128);

}  // namespace vl
