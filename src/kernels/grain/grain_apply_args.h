// Copyright Quorvane. All rights reserved.
// The settings block of the grain apply kernels (grain_apply_kernels.h): the grain's gain
// by luma, the output blend and the before/after preview.
#pragma once

#include <array>
#include <cstdint>

namespace hx::kernels {

inline constexpr std::int32_t kGrainResponsePoints = 11;

struct GrainApplySettings {
  std::int32_t frameValue;  // per-frame value, not read
  std::int32_t lumaStrength;  // carried for the highlight roll-off (see grain_apply_pixels.h)
  std::array<std::int32_t, 2> chromaStrength;  // not read
  std::int32_t chromaOff;  // nonzero: grey output, no colour-difference grain
  // The grain gain at luma 0, 4096, ..., 40960, 128 as unity; negative inverts the grain.
  std::array<std::int32_t, kGrainResponsePoints> response;
  std::int32_t blend;        // 0..128: 128 the processed pixel alone, 0 the plain one
  std::int32_t previewMode;  // 0 none, 1 split view, 2 side by side; others write nothing
  std::int32_t splitOffset;  // -128..128
};
static_assert(sizeof(GrainApplySettings) == 76);

inline constexpr std::int32_t kPreviewNone = 0;
inline constexpr std::int32_t kPreviewSplit = 1;
inline constexpr std::int32_t kPreviewSideBySide = 2;

}  // namespace hx::kernels
