// Copyright Quorvane. All rights reserved.
// IEEE 754 binary16 conversions written from the format's definition, as the reference
// the half-float kernels are checked against (not every compiler has a half type).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace qv::test {

// The value of the half `bits`: exponent 0 is subnormal, 31 infinity or NaN.
inline float halfToFloatReference(std::uint16_t bits) {
  const int exponent = (bits >> 10) & 0x1F;
  const int mantissa = bits & 0x3FF;
  const float sign = (bits & 0x8000) != 0 ? -1.0f : 1.0f;
  if (exponent == 31) return mantissa == 0 ? sign * INFINITY : NAN;
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  return sign * std::ldexp(1.0f + static_cast<float>(mantissa) / 1024.0f, exponent - 15);
}

// The half nearest to `value`, ties to even; beyond the largest half (65504, with ties
// from 65520 on) infinity; NaN as the quiet NaN 0x7E00 with the value's sign.
inline std::uint16_t floatToHalfReference(float value) {
  const auto sign = static_cast<std::uint16_t>((std::bit_cast<std::uint32_t>(value) >> 16) & 0x8000);
  if (std::isnan(value)) return sign | 0x7E00;
  const double magnitude = std::fabs(static_cast<double>(value));
  if (magnitude >= 65520.0) return sign | 0x7C00;
  if (magnitude < std::ldexp(1.0, -14)) {
    // Subnormal steps of 2^-24; a round up to 1024 steps is the smallest normal, 0x400.
    return sign | static_cast<std::uint16_t>(std::nearbyint(magnitude * std::ldexp(1.0, 24)));
  }
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);  // [0.5, 1)
  auto steps = static_cast<std::uint32_t>(std::nearbyint((fraction * 2.0 - 1.0) * 1024.0));
  exponent += 14;  // biased exponent of 2 * fraction
  if (steps == 1024) {
    steps = 0;
    ++exponent;
  }
  if (exponent >= 31) return sign | 0x7C00;
  return sign | static_cast<std::uint16_t>((exponent << 10) | steps);
}

}  // namespace qv::test
