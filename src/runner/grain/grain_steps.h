// Copyright Quorvane. All rights reserved.
// The grain steps of a run: the grain synthesis, which queues the fine grain layers on the
// work planes, a softening into the grain planes, the enlargement back into the work
// planes and three more softenings alternating between the two sets (ending in the grain
// planes), and the grain apply into the host's output frame. Each launch covers the planes
// (the synthesis) or the graded image (the apply). The steps only queue: the caller
// executes the queue with the rest of the frame.
#pragma once

#include <array>
#include <memory>

#include "compute/image.h"
#include "compute/kernel.h"
#include "runner/grain/grain_settings.h"

namespace filter::hx {

// Three grain planes: luma, red difference, blue difference.
using GrainPlanes = std::array<std::shared_ptr<parallelsdk::xImage>, 3>;

// The settings of one frame's synthesis.
struct GrainSynthesisSettings {
  FineGrainSettings fine;
  GrainSmoothSettings smooth;
  GrainScaleSettings scale;
};

// The frame's synthesis settings for planes of `planeWidth` columns and a source of
// width x height.
GrainSynthesisSettings grainSynthesisSettings(const GrainSetup& setup, std::int64_t clock,
                                              std::int32_t planeWidth, std::int32_t width,
                                              std::int32_t height);

// Queues the synthesis; false (nothing queued) when a plane is missing.
bool queueGrainSynthesis(parallelsdk::xKernel& kernel, const GrainPlanes& work,
                         const GrainPlanes& grain, const GrainSynthesisSettings& settings);

// The images the apply reads and writes.
struct GrainApplyImages {
  std::shared_ptr<parallelsdk::xImage> plain;
  std::shared_ptr<parallelsdk::xImage> graded;
  std::shared_ptr<parallelsdk::xImage> output;
  GrainPlanes grain;
};

// Queues "process_applyHXGrain_" with the output's format suffix; false (nothing queued)
// when an image is missing.
bool queueGrainApply(parallelsdk::xKernel& kernel, const GrainApplyImages& images,
                     const GrainApplySettings& settings);

}  // namespace filter::hx
