// Copyright Quorvane. All rights reserved.
// The colour cube the grain kernels share with the grain pipeline: ColorLut3D, n x n x n
// entries of three floats (red, green, blue output), filled by the colour LUT build kernel
// and read by the 3D LUT application kernels. Grid point (i, j, k) of red index i, green
// index j and blue index k stands for the input (i, j, k) / (n - 1) and sits at entry
// i + n j + n^2 k: red fastest, blue slowest. The application kernels take n as a 4-byte
// block of its own, beside the cube buffer.
#pragma once

#include <cstdint>

#include "compute/host_device.h"

namespace hx::kernels {

struct LutRgb {
  float r;
  float g;
  float b;
};
static_assert(sizeof(LutRgb) == 12);

// The grain context's cube: 65 points per axis, 3,295,500 bytes.
inline constexpr std::int32_t kGrainLutSize = 65;
inline constexpr std::int32_t kGrainLutBytes =
    kGrainLutSize * kGrainLutSize * kGrainLutSize * static_cast<std::int32_t>(sizeof(LutRgb));
static_assert(kGrainLutBytes == 3295500);

QV_HD std::int32_t lutEntryIndex(std::int32_t n, std::int32_t i, std::int32_t j, std::int32_t k) {
  return i + n * (j + n * k);
}

}  // namespace hx::kernels
