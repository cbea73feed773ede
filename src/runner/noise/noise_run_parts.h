// Copyright Quorvane. All rights reserved.
// Pieces shared by the noise runs (the video run and the profiled single-frame run): the
// level count of the rendered frame's pyramid, the upload of the level tables, the Light
// cache carried along the result chain and the result of a run that went through.
#pragma once

#include <cstdint>

#include "runner/noise/noise_context.h"
#include "runner/noise/noise_profile.h"
#include "runner/noise/noise_record.h"

namespace mz {

// The frame being rendered gets all eight levels; a neighbour's coarsest level is never
// read.
inline constexpr std::int32_t kCurrentFrameLevels = 8;
inline constexpr std::int32_t kNeighbourLevels = 7;

// Copies the context's host tables to its device tables; false when either is missing.
bool uploadNoiseTables(MZFilterRunner::Context& context);

// The previous run's Light curve is reused only while Light stays the same.
void adoptLightCache(MZFilterRunner::Context& context, const MZFilterRunner::Result& previous,
                     const NoiseRecord& record);

// What a run that went through keeps for the next one.
ResultData processedResult(const MZFilterRunner::Context& context, const NoiseRecord& record);

}  // namespace mz
