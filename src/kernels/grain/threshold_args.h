// Copyright Quorvane. All rights reserved.
// The settings blocks of the grain build's threshold masks.
#pragma once

#include <cstdint>

namespace hx::kernels {

// The luma threshold t in 1/128 of full-white luma: a pixel is on from the luma
// (t x 43983) >> 7, so 128 is white's 43983 and 64 is 21991.
struct LumaThresholdSettings {
  std::int32_t threshold;
};
static_assert(sizeof(LumaThresholdSettings) == 4);

// The float threshold a mask's first channel must exceed; the other fields are not read.
struct FloatThresholdSettings {
  float threshold;
  std::int32_t reserved[3];
};
static_assert(sizeof(FloatThresholdSettings) == 16);

}  // namespace hx::kernels
