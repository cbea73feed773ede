// Copyright Quorvane. All rights reserved.
// Scalar helpers of the per-pixel headers, shared by the CPU bodies and the CUDA entry
// points: minimum and maximum of integers and of floats, a product rounded on its own and
// an exact truncated quotient.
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

// a / b truncated towards zero, for integers a and b != 0 held exactly in double with
// |a| < 2^53 and a quotient within 32 bits: an exact quotient that is not an integer lies
// at least 1 / |b| short of the next integer away from zero, and rounding it to double
// moves it by at most |a / b| 2^-53, which is less, so truncation takes the same integer.
// A division the CPU compiler vectorises, where integer division is scalar.
QV_HD std::int32_t truncatedQuotient(double a, double b) {
  return static_cast<std::int32_t>(a / b);
}

// a / b of 32-bit integers (b != 0, the quotient within 32 bits), the same integer on both
// devices: the CPU takes the exact quotient in double, the device divides the integers.
QV_HD std::int32_t exactQuotient(std::int32_t a, std::int32_t b) {
#if defined(__CUDA_ARCH__)
  return a / b;
#else
  return truncatedQuotient(static_cast<double>(a), static_cast<double>(b));
#endif
}

}  // namespace parallelsdk::kernels
