// Copyright Quorvane. All rights reserved.
// The steps of a noise run, in the order the run queues them: the analysis of every frame
// of the window (edges), the temporal combine of the edge maps, the orientation analysis,
// the temporal combine of the orientation maps, the temporal average of the coarser
// levels, then the smoothing recursion and level combine of the current frame, whose
// last call writes the host's output. Each step only appends calls to the run's queue
// (the Light step alone executes it once, to measure a finished level) and returns false
// when it cannot queue what the run needs; the run then falls back to its passthrough.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/noise/noise_context.h"
#include "runner/noise/noise_record.h"

namespace parallelsdk {
class xKernel;
}  // namespace parallelsdk

namespace mz {

// The window's contexts in window order: index 0 is the frame being rendered, then its
// neighbours t-1, t+1, t-2, t+2, ...; a repeated frame appears twice.
using NoiseContexts = std::vector<std::shared_ptr<MZFilterRunner::Context>>;

// One flag per frame of the window, in window order: true where a step analyses the frame,
// false where the frame's context already holds the maps the step would make.
using FrameSelection = std::vector<bool>;

// The coarsest pyramid level is never combined over time.
inline constexpr std::int32_t kCombinedLevelEnd = kNoisePyramidLevels - 1;
// Levels 0 and 1, the largest, are not averaged over time.
inline constexpr std::int32_t kFirstAveragedLevel = 2;

// The first pyramid level analysed: the record's, less the scales a reduced-scale render
// lacks, and never below level 0.
inline std::int32_t firstAnalysedPyramidLevel(const NoiseRecord& record, std::int32_t levelOffset) {
  return std::max(record.firstAnalysedLevel - levelOffset, 0);
}

// `record` is the noise record after the run's level plan; `levelOffset` (0..2) is how
// many of the finest scales a reduced-scale render lacks.
bool noiseEdgeStep(const NoiseContexts& contexts, parallelsdk::xKernel* kernel,
                   const NoiseRecord& record, std::int32_t levelOffset);
// The edge step for the frames `analysed` selects; a frame without a flag is analysed.
bool noiseEdgeStep(const NoiseContexts& contexts, const FrameSelection& analysed,
                   parallelsdk::xKernel* kernel, const NoiseRecord& record,
                   std::int32_t levelOffset);
bool noiseTemporalMeanStep(const NoiseContexts& contexts, parallelsdk::xKernel* kernel,
                           const NoiseRecord& record, std::int32_t levelOffset);
bool noiseGradientStep(const NoiseContexts& contexts, parallelsdk::xKernel* kernel,
                       const NoiseRecord& record, std::int32_t levelOffset);
// The gradient step for the frames `analysed` selects; a frame without a flag is analysed.
bool noiseGradientStep(const NoiseContexts& contexts, const FrameSelection& analysed,
                       parallelsdk::xKernel* kernel, const NoiseRecord& record,
                       std::int32_t levelOffset);
bool noiseTemporalMedianStep(const NoiseContexts& contexts, parallelsdk::xKernel* kernel,
                             const NoiseRecord& record, std::int32_t levelOffset);
bool noiseCombineSourcesStep(const NoiseContexts& contexts, parallelsdk::xKernel* kernel,
                             const NoiseRecord& record, std::int32_t levelOffset);
bool noiseSmoothStep(MZFilterRunner::Context& context, parallelsdk::xKernel* kernel,
                     const NoiseRecord& record, std::int32_t levelOffset);

}  // namespace mz
