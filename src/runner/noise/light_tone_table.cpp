// Copyright Quorvane. All rights reserved.
#include "runner/noise/light_tone_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mz {

std::vector<std::int32_t> buildLightToneTable(float gain, float amount) {
  std::vector<std::int32_t> table(kLightToneEntries);
  std::iota(table.begin(), table.end(), 0);
  if (amount == 0.0f) return table;
  // The steepness is a single-precision value; the curve is evaluated in double precision.
  const double c = -(std::min(gain * 2.5f, 10.0f) * amount + (128.0f - amount)) / 128.0f;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // 2 / (e^x + 1) - 1 = tanh(-x / 2), here at most 1, so t never exceeds 65535.
    const double t = (2.0 / (std::exp(static_cast<double>(i) / 65535.0 * c) + 1.0) - 1.0) * 65535.0;
    // Truncating t only where it lies above i is max(i, trunc(t)) without converting a NaN.
    if (t > static_cast<double>(i)) table[i] = static_cast<std::int32_t>(t);
  }
  return table;
}

}  // namespace mz
