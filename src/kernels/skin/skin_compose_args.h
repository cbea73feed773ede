// Copyright Quorvane. All rights reserved.
// The settings block and the tables of the skin compose kernels (skin_compose_kernels.h),
// which the mask view kernels (mask_view_kernels.h) read too: what the skin pipeline fills
// from the parameter record and the run, and the sizes of the tone curve and colour tables
// it passes as buffers.
#pragma once

#include <cstdint>

namespace vl::kernels {

struct SkinComposeSettings {
  std::int32_t smoothing;           // 0..128: retouch strength
  std::int32_t faceCount;           // faces in the face mask; the mask is read only when > 0
  std::int32_t fillLightOn;         // 0/1
  std::int32_t fillLightSpread;     // 0..128: widens the fill-light mask
  std::int32_t fillLightIntensity;  // 0..128: the fill light runs only when > 0
  std::int32_t fillLightHarshness;  // 0..128: mix of the curve with its input
  std::int32_t faceMaskWeight;      // 0..128
  std::int32_t featuresMaskWeight;  // 0..128
  std::int32_t skinMaskWeight;      // 0..128
  std::int32_t hairMaskWeight;      // 0..128
  std::int32_t peopleMaskWeight;    // 0..128
  std::int32_t coarseLevel;         // 0..3: pyramid level of the coarse image, and its shift
  std::int32_t reduceShine;         // 0..128
  std::int32_t maskViewMode;        // 1 mask over white, 2 over black; mask views only
  std::int32_t toneColorOn;         // 0/1
  std::int32_t toneColorMaskUse;    // 0..128: how far the masks hold the colour change back
  std::int32_t previewMode;         // 0 processed, 1 split view, 2 side by side; others: none
  std::int32_t splitOffset;         // -128..128
};
static_assert(sizeof(SkinComposeSettings) == 72);

inline constexpr std::int32_t kSkinPreviewNone = 0;
inline constexpr std::int32_t kSkinPreviewSplit = 1;
inline constexpr std::int32_t kSkinPreviewSideBySide = 2;

inline constexpr std::int32_t kMaskViewWhite = 1;
inline constexpr std::int32_t kMaskViewBlack = 2;

// SkinToneCurve: signed 32-bit entries for the signed indices -49151 .. 65534, entry i at
// position i + kToneCurveZero.
inline constexpr std::int32_t kToneCurveEntries = 114686;
inline constexpr std::int32_t kToneCurveZero = 49151;

// SkinColorTables: three tables of signed 32-bit entries, one per 16-bit lightness or hue.
inline constexpr std::int32_t kColorTableEntries = 65536;

}  // namespace vl::kernels
