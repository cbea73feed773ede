// Copyright Quorvane. All rights reserved.
// The Light tone curve: a table from each 16-bit channel value to its Light-adjusted
// value, built once per change of the Light amount and gain and read by the kernels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mz {

inline constexpr std::size_t kLightToneEntries = 65536;

// kLightToneEntries entries. The identity when amount is 0; otherwise entry i is the larger
// of i and 65535 x tanh(i / 65535 x k / 2), with k = (min(2.5 gain, 10) x amount + 128 -
// amount) / 128: a brightening that grows steeper with amount and gain and never darkens.
// Arguments for which the curve is not a number (a NaN gain, an infinite amount) leave
// the entries at the identity.
std::vector<std::int32_t> buildLightToneTable(float gain, float amount);

}  // namespace mz
