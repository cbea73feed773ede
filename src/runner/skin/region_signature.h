// Copyright Quorvane. All rights reserved.
// The colour signature of a rectangle of a planar float image: a coarse 8 x 6 grid of cell
// means per channel, enough to tell two views of the same shot from a cut between shots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "runner/skin/detection_results.h"

namespace filter {

inline constexpr int kSignatureChannels = 3;
inline constexpr int kSignatureRows = 6;
inline constexpr int kSignatureColumns = 8;
inline constexpr std::size_t kSignatureSize =
    kSignatureChannels * kSignatureRows * kSignatureColumns;

// Values at (channel x 6 + row) x 8 + column.
using ColorSignature = std::array<float, kSignatureSize>;

struct RegionSignature {
  ColorSignature signature{};
  bool signatureValid = false;
};

// The signature of `rect` (clipped to the image) in three planes of `height` rows of
// `width` floats. Each cell is the mean of 4 x 4 samples spread evenly over it. All zero
// and not valid when the clipped rectangle is empty, the pixels do not hold three planes,
// or any sample is not finite.
RegionSignature regionSignature(std::span<const float> pixels, std::int32_t width,
                                std::int32_t height, const model::Rect& rect);

}  // namespace filter
