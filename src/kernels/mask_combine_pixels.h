// Copyright Quorvane. All rights reserved.
// Element arithmetic of the mask combinations, shared by the CPU bodies and the CUDA
// entry points.
//
// The combinations treat their images as flat arrays of elements from the data pointer,
// descriptor offsets and pitch aside (the bytes past a row's last pixel are elements like
// any other), bounded by each image's storage (pitch x allocated rows): an element past
// the output's storage is not written, and one past an input's is not read (the maximum
// takes it as 0, the means leave the element alone). They compute element m of the
// output from elements m of the inputs only, so the output may be one of the inputs.
// Elements: four 16-bit words for the maximum, one float for the plane mean, four bytes
// for the mask means.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "kernels/host_format_pixels.h"
#include "kernels/scalar_math.h"

namespace parallelsdk::kernels {

using Words4 = HostPixel<std::uint16_t>;
using Mask8 = HostPixel<std::uint8_t>;

inline constexpr std::int32_t kMaxMasks = 5;

// How many of the five inputs the maximum takes: the first always, up to all five.
struct MaskCount {
  std::int32_t count;
};
static_assert(sizeof(MaskCount) == 4);

// The mask means' settings block: four floats the caller passes (1.0 each), not read.
struct MaskAverageSettings {
  float weights[4];
};
static_assert(sizeof(MaskAverageSettings) == 16);

QV_HD std::int32_t masksTakingPart(MaskCount n) { return maxInt(minInt(n.count, kMaxMasks), 1); }

// Per word, the unsigned maximum over element m of the inputs that take part; an input
// without data, or whose storage holds fewer than m + 1 elements (`held`), contributes 0.
// Every input is read before the caller writes.
QV_HD Words4 maskMax(const Words4* const* inputs, const std::uint64_t* held, std::int32_t taking,
                     std::uint32_t m) {
  Words4 out{};
  for (std::int32_t k = 0; k < taking; ++k) {
    if (inputs[k] == nullptr || m >= held[k]) continue;
    const Words4 in = inputs[k][m];
    for (std::int32_t w = 0; w < 4; ++w) {
      if (in.c[w] > out.c[w]) out.c[w] = in.c[w];
    }
  }
  return out;
}

// (second + first + third) / 3, summed in that order.
QV_HD float planeAverage3(float first, float second, float third) {
  return (second + first + third) / 3.0f;
}

// Per byte, the integer mean of `count` masks, truncated: (255, 255, 254) gives 254.
QV_HD Mask8 maskAverage(const Mask8* const* inputs, std::int32_t count, std::uint32_t m) {
  Mask8 out;
  for (std::int32_t b = 0; b < 4; ++b) {
    std::int32_t sum = 0;
    for (std::int32_t k = 0; k < count; ++k) sum += inputs[k][m].c[b];
    out.c[b] = static_cast<std::uint8_t>(sum / count);
  }
  return out;
}

}  // namespace parallelsdk::kernels
