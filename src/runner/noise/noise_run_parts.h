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

// Every frame of the window is converted on all its pyramid levels: the analysis reads
// every level of every frame, so a level left unconverted would be analysed from whatever
// the memory held.
inline constexpr std::int32_t kConvertedLevels = kNoisePyramidLevels;

// Copies the context's host tables to its device tables; false when either is missing.
bool uploadNoiseTables(MZFilterRunner::Context& context);

// The previous run's Light curve is reused only while Light stays the same.
void adoptLightCache(MZFilterRunner::Context& context, const MZFilterRunner::Result& previous,
                     const NoiseRecord& record);

// What a run that went through keeps for the next one.
ResultData processedResult(const MZFilterRunner::Context& context, const NoiseRecord& record);

}  // namespace mz
