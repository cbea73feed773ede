// Copyright Quorvane. All rights reserved.
// What whole skin runs on the real models start from: python3-skimage's astronaut at full
// HD (her portrait enlarged to the frame's height, between two panels of a fine grey
// checker that no retouching should touch) and the record the binding makes from the
// controls' defaults.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "detector_pictures.h"
#include "effects/skin/skin_params.h"
#include "runner/skin/skin_record.h"
#include "skin_run_frames.h"

namespace vl::test {

inline constexpr int kAstronautWidth = 1920;
inline constexpr int kAstronautHeight = 1080;
inline constexpr int kPortraitLeft = (kAstronautWidth - kAstronautHeight) / 2;

// The frame as RGBA bytes, full HD unless another size is given (the portrait centred, as
// high as the frame, which must be at least as wide as high); none when the picture cannot
// be read.
inline std::optional<HostFrame> astronautFrame(const std::filesystem::path& skimageData,
                                               int width = kAstronautWidth,
                                               int height = kAstronautHeight) {
  const auto picture = model::test::loadPicture(skimageData / "astronaut.png");
  if (!picture || width < height) return std::nullopt;
  model::test::Picture frame(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) frame.at(x, y, c) = ((x / 3 + y / 3) % 2) != 0 ? 0.55f : 0.35f;
  model::test::paste(frame, model::test::resized(*picture, height, height), (width - height) / 2,
                     0);
  HostFrame f = hostFrame(width, height);
  f.bytes = model::test::rgbaOf(frame).pixels;
  return f;
}

// The controls' defaults converted as the binding converts them, with the mask preview
// given (0 none, 1 white, 2 black).
inline SkinParameterRecord defaultSkinRecord(std::int32_t preview) {
  using namespace pluginroot;
  const std::vector<std::pair<std::int32_t, std::int32_t>> values{
      {kSkinViewMode, 0},          {kSkinViewOffset, 0},      {kSkinPreview, preview},
      {kSkinStability, 0},         {kSkinSensitivity, 50},    {kSkinFaceSize, 50},
      {kSkinFeathering, 25},       {kSkinFaceMask, 25},       {kSkinFaceFeatures, 100},
      {kSkinSkinMask, 50},         {kSkinHairMask, 50},       {kSkinPeopleMask, 50},
      {kSkinPortraitAutomatic, 1}, {kSkinPortraitSize, 50},   {kSkinSmoothing, 75},
      {kSkinStrength, 75},         {kSkinFineDetails, 50},    {kSkinUniformity, 50},
      {kSkinReduceShine, 25},      {kSkinSharpness, 25},      {kSkinFillLightOn, 0},
      {kSkinFillIntensity, 50},    {kSkinFillHarshness, 25},  {kSkinFillSpread, 50},
      {kSkinToneColorOn, 0},       {kSkinToneUseMask, 100},   {kSkinWarmth, 0},
      {kSkinTint, 0},              {kSkinBrightness, 0},      {kSkinContrast, 0}};
  SkinParameterRecord record;
  for (const auto& [id, value] : values) mapSkinParam(id, &record, value);
  return record;
}

}  // namespace vl::test
