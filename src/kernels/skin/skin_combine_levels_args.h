// Copyright Quorvane. All rights reserved.
// The settings block of the skin level combine kernels
// (skin_combine_levels_kernels.h), as the level step fills it per level. A
// block of another size reads as all zeros: level 0, base level 0, no pull (and
// the first-level kernel copies the base).
#pragma once

#include <cstdint>

namespace vl::kernels {

struct SkinLevelCombineSettings {
  std::int32_t level;          // absolute level of the call: the row of the detail weights
  std::int32_t baseLevel;      // absolute level of pyramid index 0
  std::int32_t pullFromLevel;  // the base is pulled toward the smoothed level above it
  std::int32_t reserved3;      // not read
  std::int32_t reserved[6];    // 0, not read
};
static_assert(sizeof(SkinLevelCombineSettings) == 40);

}  // namespace vl::kernels
