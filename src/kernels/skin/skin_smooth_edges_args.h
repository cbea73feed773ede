// Copyright Quorvane. All rights reserved.
// The settings block of the skin directional smoothing
// (skin_smooth_edges_kernels.h). A block of another size reads as level 0,
// which copies the level through.
#pragma once

#include <cstdint>

namespace vl::kernels {

struct SkinSmoothEdgesSettings {
  std::int32_t level;  // absolute pyramid level; 0 or below copies
};
static_assert(sizeof(SkinSmoothEdgesSettings) == 4);

}  // namespace vl::kernels
