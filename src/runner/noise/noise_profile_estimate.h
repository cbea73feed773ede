// Copyright Quorvane. All rights reserved.
// Estimating, combining and printing noise profiles.
//
// The estimate cuts level 0 of a host-memory pyramid into 1024 x 1024 tiles, analyses each
// tile on every level on a worker of its own (cpu_workers.h), and assembles the tile
// results in tile order, however the workers were scheduled: weighted means per level,
// band and channel, gaps filled from the nearest measured bands, a luma curve fitted over
// the bands of level 0, coarser levels capped by finer ones, then smoothed over the bands
// and raised where many flat blocks were found. Values are noise
// amplitudes in halved working-format words; every assembled weight is at least 1.
// Profiles are plain values; nothing here keeps state or throws.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/noise/noise_context.h"
#include "runner/noise/noise_profile.h"
#include "runner/noise/profile_tile_analysis.h"

namespace parallelsdk {
class xKernel;
class xPyramid;
}  // namespace parallelsdk

namespace mz {

// The largest value the band smoothing keeps.
inline constexpr std::int32_t kMaxNoiseValue = 21906;

// Executes the queue so that every level of the context's input pyramid is final, and
// estimates from a host copy of it. Empty without an input pyramid or a queue, or when
// the queue fails, the pyramid cannot be copied or a tile worker cannot be started.
NoiseProfile estimateNoiseProfile(MZFilterRunner::Context& context, parallelsdk::xKernel* kernel);

// Empty for a null pyramid, one without level 0, or one whose level 0 has no pixels in
// host memory, and when a tile worker could not be started.
NoiseProfile buildNoiseProfile(const parallelsdk::xPyramid* pyramid);

// Assembles the tile results of `levelCount` levels (at most ten) into `profile`.
// scaleDown takes the values from sixteenths to amplitudes and fills the bands no tile
// measured; lumaOnly assembles channel 0 only.
void combineTileProfiles(NoiseProfile& profile, const std::vector<TileProfile>& tiles,
                         std::int32_t levelCount, bool scaleDown, bool lumaOnly);

// Smooths every channel's band curve of every level, once or twice.
void smoothBandCurves(NoiseProfile& profile, bool twice);

// Raises the values of bands with more evidence than the average, at most to double.
void boostPopulatedBands(NoiseProfile* profile);

// A copy of `a` whose values are the mean of the weighted and the plain mean of a and b.
NoiseProfile mergeNoiseProfiles(const NoiseProfile& a, const NoiseProfile& b);

// One text per channel: per level its band values, each followed by ",", then a line
// break; one more line break at the end.
std::array<std::string, kNoiseProfileChannels> formatNoiseProfile(const NoiseProfile& profile);

}  // namespace mz
