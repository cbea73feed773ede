// Copyright Quorvane. All rights reserved.
// Settings blocks of the noise analysis and smoothing kernels: what the edge, gradient and
// smoothing steps fill per pyramid level and copy byte for byte into the kernel call.
//
// Every block is a plain record of 32-bit integers. A kernel handed a block of another
// size reads it as all zeros (table level 0, luma only, no copy, mode 0).
#pragma once

#include <cstdint>

namespace mz {

// The edge detectors read only the table level; the other words travel with the block.
struct EdgeDetectorSettings {
  std::int32_t tableLevel;
  std::int32_t one;                 // always 1
  std::int32_t hasNextLevel;        // 1 when the pyramid level + 1 is below 8
  std::int32_t tableLevelAboveOne;  // 1 when the table level is above 1
};
static_assert(sizeof(EdgeDetectorSettings) == 16);

// The orientation kernels: colour 0 orients the luma only.
struct GradientSettings {
  std::int32_t tableLevel;  // not read by the kernels
  std::int32_t colour;
};
static_assert(sizeof(GradientSettings) == 8);

// The luma edge-strength attenuation: only the low byte of mode is tested.
struct EdgeAttenuateSettings {
  std::int32_t level;
  std::int32_t spare;  // not read
  std::int32_t mode;
};
static_assert(sizeof(EdgeAttenuateSettings) == 12);

// The directional smoothing of one pyramid level.
struct SmoothEdgesSettings {
  std::int32_t copyOnly;
  std::int32_t tableLevel;
  std::int32_t colour;
};
static_assert(sizeof(SmoothEdgesSettings) == 12);

}  // namespace mz
