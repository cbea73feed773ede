// Copyright Quorvane. All rights reserved.
// The frames of a render job around the current one, the same for every host adapter: the
// current frame first, then its neighbours alternating before and after it, nearest first
// (t, t-d, t+d, t-2d, t+2d, t-3d, t+3d), d being one frame in the host's time units.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pluginroot {

// Most frames a binding can ask for: the current one and three on either side.
inline constexpr std::int32_t kMaxJobFrames = 7;

// The times of the first `frameCount` job frames around `time`, with `frameCount` limited
// to 1..7.
template <class Time>
std::vector<Time> jobFrameTimes(Time time, Time step, std::int32_t frameCount) {
  constexpr std::int32_t kOffsets[kMaxJobFrames] = {0, -1, 1, -2, 2, -3, 3};
  const std::int32_t count = std::clamp(frameCount, 1, kMaxJobFrames);
  std::vector<Time> times;
  times.reserve(count);
  for (std::int32_t i = 0; i < count; ++i) times.push_back(time + static_cast<Time>(kOffsets[i]) * step);
  return times;
}

}  // namespace pluginroot
