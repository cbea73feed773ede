// Copyright Quorvane. All rights reserved.
// Scalar helpers of the per-pixel headers, shared by the CPU bodies and the CUDA entry
// points: minimum and maximum of integers and of floats, and a product rounded on its own.
#pragma once

#include <cstdint>

#include "compute/host_device.h"

namespace parallelsdk::kernels {

QV_HD std::int32_t minInt(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
QV_HD std::int32_t maxInt(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

QV_HD float minFloat(float a, float b) { return a < b ? a : b; }
QV_HD float maxFloat(float a, float b) { return a > b ? a : b; }

// One rounding per step: the GPU compiler would otherwise fuse the product and the
// following addition into a single rounding and the devices would disagree.
QV_HD float productRn(float a, float b) {
#if defined(__CUDA_ARCH__)
  return __fmul_rn(a, b);
#else
  return a * b;
#endif
}

}  // namespace parallelsdk::kernels
