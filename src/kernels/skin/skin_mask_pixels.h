// Copyright Quorvane. All rights reserved.
// What the skin output kernels share of the per-pixel arithmetic, for the CPU bodies and
// the CUDA entry points: the signed working pixel, the four-channel 16-bit masks (0..32768
// per channel; a pixel outside its image reads as zeros) and the dark weights, which hold
// the retouch back on dark facial detail.
//
// The dark weights follow a logistic fall on the luma scale 0..43983: dark6 is near 43983
// for dark luma and near 0 above a sixth of the range, dark3 above a third. They are the
// only exponentials of these kernels and are computed only where a face channel asks.
#pragma once

#include <cmath>
#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/host_format_pixels.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace vl::kernels {

namespace pk = parallelsdk::kernels;

inline constexpr std::int32_t kMaskFull = 32768;
inline constexpr std::int32_t kLumaWhite = 43983;
inline constexpr std::int32_t kWeightFull = 128;

using MaskPixel = pk::HostPixel<std::uint16_t>;

// One mask row and its width; a null row or a column past the width reads as zeros.
struct MaskRow {
  const MaskPixel* row = nullptr;
  std::int32_t width = 0;

  QV_HD MaskPixel at(std::int32_t x) const {
    if (row != nullptr && x >= 0 && x < width) return row[x];
    return MaskPixel{};
  }
};

QV_HD MaskRow maskRow(const parallelsdk::TImageInfo& image, std::int32_t y) {
  return MaskRow{image.row<const MaskPixel>(y), image.desc.width};
}

QV_HD std::int32_t clampRange(std::int32_t v, std::int32_t low, std::int32_t high) {
  return v < low ? low : (v > high ? high : v);
}

QV_HD std::int64_t clampWide(std::int64_t v, std::int64_t low, std::int64_t high) {
  return v < low ? low : (v > high ? high : v);
}

// A mask weight limited to its range 0..128, so that no product leaves 32 bits.
QV_HD std::int32_t weight(std::int32_t w) { return clampRange(w, 0, kWeightFull); }

// 43983 - trunc(43983 / (1 + e^(-6 (y / 43983 x slope - 1)))).
QV_HD std::int32_t darkWeight(std::int32_t y, float slope) {
  const float x = static_cast<float>(y) / 43983.0f * slope - 1.0f;
  return kLumaWhite - pk::truncToInt32(43983.0f / (1.0f + expf(-6.0f * x)));
}
QV_HD std::int32_t dark6(std::int32_t y) { return darkWeight(y, 6.0f); }
QV_HD std::int32_t dark3(std::int32_t y) { return darkWeight(y, 3.0f); }

// What the face area and the dark detail of a face mask pixel take off a skin weight at
// luma y: the face area where it is above 128, weighted by dark6; the dark detail by dark3.
QV_HD std::int32_t darkFaceArea(const MaskPixel& face, std::int32_t y) {
  if (face.c[2] <= 128) return 0;
  return dark6(y) * ((face.c[2] >> 3) + (face.c[2] >> 2)) / kLumaWhite;
}
QV_HD std::int32_t darkDetail(const MaskPixel& face, std::int32_t y) {
  if (face.c[0] == 0) return 0;
  return dark3(y) * (face.c[0] >> 2) / kLumaWhite;
}

}  // namespace vl::kernels
