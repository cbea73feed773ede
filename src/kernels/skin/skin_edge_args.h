// Copyright Quorvane. All rights reserved.
// Settings blocks of the skin edge analysis (skin_edge_kernels.h), as the level
// step fills them per pyramid level. A block of another size reads as all
// zeros.
#pragma once

#include <cstdint>

namespace vl::kernels {

// Only the level is read; the other words travel with the block.
struct SkinEdgeSettings {
  std::int32_t level;       // absolute pyramid level: the row of the thresholds
  std::int32_t one;         // 1, not read
  std::int32_t hasCoarser;  // not read
  std::int32_t aboveBase;   // not read
};
static_assert(sizeof(SkinEdgeSettings) == 16);

// The orientation kernel reads nothing of its block.
struct SkinOrientationSettings {
  std::int32_t level;     // not read
  std::int32_t positive;  // not read
};
static_assert(sizeof(SkinOrientationSettings) == 8);

struct SkinMajoritySettings {
  std::int32_t ringThreshold;  // the outer ring votes in the luma labels only when > 1
  std::int32_t channelMode;    // 0: luma labels only; otherwise all three
};
static_assert(sizeof(SkinMajoritySettings) == 8);

}  // namespace vl::kernels
