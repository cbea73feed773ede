// Copyright Quorvane. All rights reserved.
// Host frames for the noise run's tests and benchmarks: the descriptor of a bottom-up 8-bit
// RGBA frame and noisy pixels to fill one with.
#pragma once

#include <cstdint>
#include <vector>

#include "compute/image_desc.h"

namespace mz::test {

inline parallelsdk::xImageDesc bottomUpRgba8(std::int32_t width, std::int32_t height) {
  parallelsdk::xImageDesc desc;
  desc.bottomUp = 1;
  desc.width = width;
  desc.height = height;
  desc.pitch = width * 4;
  desc.pixelSize = 4;
  desc.planes = 1;
  desc.storageRows = height;
  desc.format = parallelsdk::kFormatRGBA;
  return desc;
}

// The bytes of a frame of `desc`: a horizontal ramp with deterministic noise on it, other
// noise for every seed, opaque.
inline std::vector<std::uint8_t> noisyRamp(const parallelsdk::xImageDesc& desc,
                                           std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(std::size_t(desc.pitch) * desc.height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const int ramp = 48 + static_cast<int>((i / 4) % std::size_t(desc.width)) * 160 / desc.width;
    bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(ramp + int(state >> 28) - 8);
  }
  return bytes;
}

}  // namespace mz::test
