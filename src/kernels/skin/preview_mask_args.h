// Copyright Quorvane. All rights reserved.
// The settings block of the preview mask kernel (preview_mask_kernels.h): the face count
// and the five mask weights of the "Masking" group, as the mask-view step fills them.
#pragma once

#include <cstdint>

namespace vl::kernels {

struct SkinPreviewMaskSettings {
  std::int32_t reserved0;           // 0, not read
  std::int32_t reserved1;           // 0, not read
  std::int32_t reserved2;           // 0, not read
  std::int32_t smoothing;           // carried from the parameter record, not read
  std::int32_t faceCount;           // the face mask is read only when > 0
  std::int32_t faceMaskWeight;      // 0..128
  std::int32_t featuresMaskWeight;  // 0..128
  std::int32_t skinMaskWeight;      // 0..128
  std::int32_t hairMaskWeight;      // 0..128
  std::int32_t peopleMaskWeight;    // 0..128
};
static_assert(sizeof(SkinPreviewMaskSettings) == 40);

}  // namespace vl::kernels
