// Copyright Quorvane. All rights reserved.
// Per-pixel arithmetic of the model input tensors, shared by the CPU bodies and the CUDA
// entry points.
//
// A tensor is three planar float colour planes (red, green, blue) of the model's size. It
// is the vertical pass of a rescale (resample_pixels.h) whose intermediate holds signed
// luma, Cr and Cb in YCC units: each filtered value becomes an integer (truncated after
// linear filtering, rounded after area filtering), the three are stored as a YCC pixel
// (luma as a 16-bit magnitude with its sign, differences in their low 16 bits), decoded to
// 16-bit RGB and normalised as the model expects. Single precision throughout.
//
// The tensor is described as a float image of the tensor's width and height; plane k
// begins k x P floats after plane 0, P = pitch x storage rows / pixel size. A descriptor
// whose storage rows fall short of its height (the compute layer leaves them 0 in images
// it lays out) would put the planes on top of each other, so P then counts the height.
#pragma once

#include <cstdint>

#include "compute/host_device.h"
#include "compute/image_desc.h"
#include "kernels/resample_pixels.h"
#include "kernels/scalar_math.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk::kernels {

inline constexpr std::int32_t kTensorPlanes = 3;

// Floats from one plane to the next; -1 when the descriptor has no pixel size.
QV_HD std::int64_t tensorPlaneStride(const xImageDesc& d) {
  if (d.pixelSize <= 0) return -1;
  const std::int32_t rows = d.storageRows < d.height ? d.height : d.storageRows;
  return static_cast<std::int64_t>(d.pitch) * rows / d.pixelSize;
}

// clamp((v / 65536 - 127/255) x 2, -1, 1): 0 gives -0.99607843, 65535 gives 1.
struct SymmetricNormalisation {
  QV_HD static float normalise(std::int32_t v, std::int32_t /*plane*/) {
    const float n = (static_cast<float>(v) / 65536.0f - 0.49803922f) * 2.0f;
    return minFloat(maxFloat(n, -1.0f), 1.0f);
  }
};

// (v / 65535 - mean) / std with the ImageNet statistics of red, green and blue; not
// clamped.
struct ImageNetNormalisation {
  QV_HD static float normalise(std::int32_t v, std::int32_t plane) {
    const float mean[kTensorPlanes] = {0.485f, 0.456f, 0.406f};
    const float deviation[kTensorPlanes] = {0.229f, 0.224f, 0.225f};
    return (static_cast<float>(v) / 65535.0f - mean[plane]) / deviation[plane];
  }
};

struct TensorPixel {
  float plane[kTensorPlanes];
};

// The three planes of one tensor pixel from the filtered Y, Cr, Cb.
template <class Filter, class Normalisation>
QV_HD TensorPixel tensorFrom(const Float4& v) {
  const Rgb16 rgb = decodeYcc(yccFrom<Filter>(v));
  return TensorPixel{{Normalisation::normalise(rgb.r, 0), Normalisation::normalise(rgb.g, 1),
                      Normalisation::normalise(rgb.b, 2)}};
}

}  // namespace parallelsdk::kernels
