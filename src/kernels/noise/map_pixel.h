// Copyright Quorvane. All rights reserved.
// The pixel of the noise analysis maps, shared by the CPU bodies and the CUDA entry points.
//
// One byte per channel: luma, red difference, blue difference, and a fourth byte that
// stays 0. An edge-strength map holds strengths 0 .. 255, an orientation map codes 0 .. 8
// (orientation_vote.h). Four-byte aligned, so the GPU moves a pixel in one access.
#pragma once

#include <cstdint>

namespace mz::kernels {

struct alignas(4) MapPixel {
  std::uint8_t c[4];
};
static_assert(sizeof(MapPixel) == 4);

}  // namespace mz::kernels
