// Copyright Quorvane. All rights reserved.
#include "runner/skin/region_signature.h"

#include <algorithm>
#include <cmath>

namespace filter {
namespace {

// Reduces a rectangle to 144 cell means by point sampling, so the cost is at most 2304 pixel reads
// whatever the rectangle's size. The rectangle is clipped and the buffer size checked first, and
// the sampling loops rely on both for their indices to stay in range.
constexpr int kSamplesPerCell = 4;

}  // namespace

RegionSignature regionSignature(std::span<const float> pixels, std::int32_t width,
                                std::int32_t height, const model::Rect& rect) {
  RegionSignature result;
  // x1 and y1 are exclusive bounds. The 64-bit type keeps the differences and the later products
  // from overflowing.
  const std::int64_t x0 = std::max(rect.x0, 0);
  const std::int64_t y0 = std::max(rect.y0, 0);
  const std::int64_t x1 = std::min(rect.x1, width);
  const std::int64_t y1 = std::min(rect.y1, height);
  const std::int64_t rw = x1 - x0;
  const std::int64_t rh = y1 - y0;
  if (rw <= 0 || rh <= 0) return result;
  // A non-empty clipped rectangle implies a positive width and height, so the plane size is
  // positive and its cast to size_t is exact.
  const std::int64_t plane = static_cast<std::int64_t>(width) * height;
  if (pixels.size() < static_cast<std::size_t>(plane) * kSignatureChannels) return result;

  // Sample i of n evenly spaced over a span lies at the centre of its n-th: (2i + 1) / 2n.
  constexpr std::int64_t kRowSteps = 2 * kSignatureRows * kSamplesPerCell;
  constexpr std::int64_t kColumnSteps = 2 * kSignatureColumns * kSamplesPerCell;
  for (int c = 0; c < kSignatureChannels; ++c) {
    for (int j = 0; j < kSignatureRows; ++j) {
      for (int k = 0; k < kSignatureColumns; ++k) {
        float sum = 0.0f;
        for (int l = 0; l < kSamplesPerCell; ++l) {
          // With y0 = 10 and rh = 100 the first row is 1 * 100 / 48 + 10 = 12 and the last is 47 *
          // 100 / 48 + 10 = 107, below the end at 110. A span shorter than 24 rows repeats some of
          // them.
          const std::int64_t row = ((kSamplesPerCell * j + l) * 2 + 1) * rh / kRowSteps + y0;
          for (int m = 0; m < kSamplesPerCell; ++m) {
            const std::int64_t column =
                ((kSamplesPerCell * k + m) * 2 + 1) * rw / kColumnSteps + x0;
            const float sample = pixels[static_cast<std::size_t>(c * plane + row * width + column)];
            // A fresh value is returned because result may already hold finished cells.
            if (!std::isfinite(sample)) return RegionSignature{};
            sum += sample;
          }
        }
        // 0.0625 is 1 / 16 and must change together with kSamplesPerCell.
        result.signature[(c * kSignatureRows + j) * kSignatureColumns + k] = sum * 0.0625f;
      }
    }
  }
  result.signatureValid = true;
  return result;
}

}  // namespace filter
