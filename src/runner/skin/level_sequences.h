// Copyright Quorvane. All rights reserved.
// The three level sequences that turn the current frame's YCC pyramid into the smoothed
// working pyramid the compose step reads, called in this order once per output frame:
//   runEdgeDetection  per level from absolute level 3, edge magnitude and orientation;
//   runSmoothLevels   from the coarsest level towards level 1: directional smoothing of
//                     each level from absolute level 3, the bilateral grid on the finer of
//                     those, and the recombination of each level down to level 2 with the
//                     enlarged, blurred coarser working level; level 2 enlarged into the
//                     level-1 images;
//   runCombineLevel1  the recombination of level 1, optional sharpening, both level-1
//                     images enlarged to full size, and the blur of the coarse level that
//                     the compose step uses for shine reduction.
//
// Frame level i is absolute level i + halfSize; the settings blocks and table rows carry
// absolute levels. Every step only queues launches on the run's queue, in the order they
// must run; a missing pyramid level becomes an empty image argument (the queue's
// placeholder image for the optional edge data). Each returns false when the queue or its
// device is absent, a table cannot be uploaded or an inner step fails; launches already
// queued stay in the queue.
#pragma once

#include <cstdint>

#include "runner/skin/skin_contexts.h"
#include "runner/skin/skin_record.h"
#include "runner/skin/skin_run_settings.h"
#include "runner/skin/skin_tables.h"

namespace parallelsdk {
class xKernel;
}  // namespace parallelsdk

namespace vl {

bool runEdgeDetection(FrameContext& frame, RunContext& run, parallelsdk::xKernel* kernel,
                      const SkinParameterRecord& settings, const SkinLevelTable& table,
                      const LevelPlan& plan);
bool runSmoothLevels(FrameContext& frame, RunContext& run, parallelsdk::xKernel* kernel,
                     const SkinParameterRecord& settings, const SkinLevelTable& table,
                     const LevelPlan& plan);
bool runCombineLevel1(FrameContext& frame, RunContext& run, parallelsdk::xKernel* kernel,
                      const SkinParameterRecord& settings, const SkinLevelTable& table,
                      const LevelPlan& plan);

// The blur of the enlarged coarser working level before frame level `level` is
// recombined: u x p / (a x 9600) + h / 200 with a the absolute level, u "Uniformity", p the
// portrait level and h the level's height, held to 2.5 .. max(11 - a, 5).
float coarseBlurSigma(const SkinParameterRecord& settings, std::int32_t level,
                      std::int32_t levelHeight, const LevelPlan& plan);

// The sharpening blur of level 1: (p / 2 + 96) / (2^halfSize x 20).
double sharpenSigma(const SkinParameterRecord& settings, const LevelPlan& plan);

}  // namespace vl
