// Copyright Quorvane. All rights reserved.
// The last step of a normal skin render: the compose of the frame, its smoothed working
// levels and the masks into the host's output frame.
//
// The compose fetches the fill-light tone curve and the three colour tables through the
// run context's holders, so an unchanged "Intensity" or unchanged tone and colour values
// reuse the last render's tables, uploads them as buffers the queue keeps, and queues one
// launch over the working frame. It only queues: the runner executes the queue. A false
// result means the compose was not queued and the runner passes the frame through.
#pragma once

#include <cstdint>
#include <memory>

#include "compute/buffer.h"
#include "compute/kernel.h"
#include "kernels/skin/skin_compose_args.h"
#include "runner/skin/skin_contexts.h"
#include "runner/skin/skin_record.h"
#include "runner/skin/skin_run_settings.h"
#include "runner/skin/skin_tables.h"

namespace vl {

// The working level whose blur the compose reads for shine reduction: 2 for four levels,
// 3 for more.
std::int32_t composeCoarseLevel(const FrameContext& frame, const LevelPlan& plan);

// What the compose and the preview mask both take from the effective settings: the
// smoothing, the face count and the five mask weights.
template <class Settings>
void setMaskWeights(Settings& s, const SkinParameterRecord& settings, std::int32_t faceCount) {
  s.smoothing = settings.smoothing;
  s.faceCount = faceCount;
  s.faceMaskWeight = settings.faceMask;
  s.featuresMaskWeight = settings.faceFeatures;
  s.skinMaskWeight = settings.skinMask;
  s.hairMaskWeight = settings.hairMask;
  s.peopleMaskWeight = settings.peopleMask;
}

// The compose's settings block from the effective settings.
kernels::SkinComposeSettings composeSettings(const SkinParameterRecord& settings,
                                             std::int32_t faceCount, std::int32_t coarseLevel);

// Uploads the level table's two arrays and queues the compose of frame level 0; false
// when the queue or its device is absent or a table cannot be uploaded.
bool runCombineLevel0(FrameContext& frame, RunContext& run, parallelsdk::xKernel* kernel,
                      const SkinParameterRecord& settings, const SkinLevelTable& table,
                      const LevelPlan& plan);

// The compose of frame level `level` with the level table's buffers present: the tone
// curve and colour tables through the run context's holders, then the launch.
bool combineLevel0(FrameContext& frame, RunContext& run, parallelsdk::xKernel& kernel,
                   const std::shared_ptr<parallelsdk::xBuffer>& thresholds,
                   const std::shared_ptr<parallelsdk::xBuffer>& weights, std::int32_t level,
                   const SkinParameterRecord& settings, const LevelPlan& plan);

}  // namespace vl
