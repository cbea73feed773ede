// Copyright Quorvane. All rights reserved.
// The pixel of the analysis maps of the noise and skin builds, shared by the CPU bodies and
// the CUDA entry points.
//
// One byte per channel: luma, red difference, blue difference, and a fourth byte. An
// edge-strength map holds strengths, an orientation map direction codes 0 .. 8
// (orientation_pixels.h), 0 meaning no direction. Four-byte aligned, so the GPU moves a
// pixel in one access.
#pragma once

#include <cstdint>

namespace parallelsdk::kernels {

struct alignas(4) MapPixel {
  std::uint8_t c[4];
};
static_assert(sizeof(MapPixel) == 4);

// The direction codes 1 .. 8 of an orientation map.
inline constexpr std::int32_t kRingDirections = 8;

}  // namespace parallelsdk::kernels
