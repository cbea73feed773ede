// Copyright Quorvane. All rights reserved.
// The noise profile: how strong the noise is on each pyramid level, in each of eleven
// luma bands from black to white, per channel (0 luma, 1 red difference, 2 blue
// difference). The level tables are made from it. The video run uses the built-in
// profile (noise_tables.h); an empty profile has every field zero.
#pragma once

#include <cstdint>

namespace mz {

inline constexpr std::int32_t kNoiseProfileLevels = 10;
inline constexpr std::int32_t kNoiseProfileBands = 11;
inline constexpr std::int32_t kNoiseProfileChannels = 3;

struct NoiseProfileLevel {
  std::int32_t bandCount = 0;  // bands in use
  std::int32_t levelIndex = 0;
  std::int32_t value[kNoiseProfileBands][kNoiseProfileChannels] = {};
  // How much evidence each value rests on; at least 1 in a built-in or assembled profile.
  std::int32_t weight[kNoiseProfileBands][kNoiseProfileChannels] = {};
};

struct NoiseProfile {
  std::int32_t levelCount = 0;  // valid level records, level 0 first
  bool lumaOnly = false;        // only channel 0 was estimated
  NoiseProfileLevel levels[kNoiseProfileLevels] = {};
};

}  // namespace mz
