// Copyright Quorvane. All rights reserved.
// Working-format images in host memory for the statistics tests, laid out as the compute
// layer lays out its own, with pixels from a function of (row, column).
#pragma once

#include <cstdint>
#include <memory>

#include "compute/buffer.h"
#include "compute/image.h"
#include "kernels/ycc_codec.h"
#include "support/kernel_harness.h"

namespace mz::test {

using parallelsdk::kernels::YccPixel;

// An opaque pixel; `negative` sets the luma's sign bit.
inline YccPixel ycc(std::uint16_t luma, std::int16_t cr, std::int16_t cb, bool negative = false) {
  const auto alphaSign = static_cast<std::uint16_t>(0x7FFF | (negative ? 0x8000 : 0));
  return YccPixel{luma, alphaSign, cr, cb};
}

inline YccPixel* pixelRow(parallelsdk::xImage& image, std::int32_t storageRow) {
  auto* bytes = static_cast<std::uint8_t*>(image.storage()->data());
  return reinterpret_cast<YccPixel*>(bytes + static_cast<std::size_t>(image.desc().pitch) *
                                                 static_cast<std::size_t>(storageRow));
}

// A top-down image of its own storage whose pixel (r, c) is pixel(r, c).
template <class PixelOf>
std::shared_ptr<parallelsdk::xImage> yccImage(std::int32_t width, std::int32_t height,
                                              PixelOf pixel) {
  const parallelsdk::xImageDesc desc =
      qv::test::laidOutDesc(width, height, sizeof(YccPixel), parallelsdk::kFormatYCC);
  auto image = std::make_shared<parallelsdk::xImage>(
      desc, std::make_unique<parallelsdk::xDataBuffer>(parallelsdk::storageBytes(desc, height)));
  for (std::int32_t r = 0; r < height; ++r) {
    YccPixel* row = pixelRow(*image, r);
    for (std::int32_t c = 0; c < width; ++c) row[c] = pixel(r, c);
  }
  return image;
}

inline std::shared_ptr<parallelsdk::xImage> uniformImage(std::int32_t width, std::int32_t height,
                                                         YccPixel p) {
  return yccImage(width, height, [p](std::int32_t, std::int32_t) { return p; });
}

}  // namespace mz::test
