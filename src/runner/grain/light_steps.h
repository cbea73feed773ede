// Copyright Quorvane. All rights reserved.
// The halation and bloom steps of a grain run and the box-blur driver they share.
//
// The lights are made at half resolution from the graded image: the half-size input, then
// the halation core and glow layers and the bloom layer, each a blurred and shaped copy of
// the input. The frame then either adds them to the graded image or shows them alone (the
// mask view, into the host's output). Every blur is a pair of transposing box-blur launches
// through one scratch image (blurScratchBytes), so the queue is executed between the two
// halves of each pair. A step is false when an image is missing or an execution of the
// queue fails, so that a run never reports a frame whose light steps did not run.
#pragma once

#include <cstdint>
#include <memory>

#include "compute/image.h"
#include "compute/kernel.h"
#include "runner/grain/grain_record.h"

namespace filter::hx {

// The images of the light steps: the full-size graded image and the four half-size layers.
struct LightImages {
  std::shared_ptr<parallelsdk::xImage> graded;
  std::shared_ptr<parallelsdk::xImage> source;  // the half-size input
  std::shared_ptr<parallelsdk::xImage> core;    // halation, then its shaped light
  std::shared_ptr<parallelsdk::xImage> glow;    // the wide halation glow
  std::shared_ptr<parallelsdk::xImage> bloom;
};

// Blurs `source` into `target` (which may be the same image) with the driver's plan for
// `radius` in `passes` pass pairs, scaled by the source width over 1920 when asked, through
// `scratch`. False when an image is missing, the pass count is not 1..3 or an execution
// fails.
bool blurImage(parallelsdk::xKernel& kernel, const std::shared_ptr<parallelsdk::xImage>& scratch,
               const std::shared_ptr<parallelsdk::xImage>& source,
               const std::shared_ptr<parallelsdk::xImage>& target, double radius,
               std::int32_t passes, bool scaled);

// The half-size input and the layers of every active light of `p`. Nothing is queued when
// no light is active.
bool queueLightLayers(parallelsdk::xKernel& kernel, const LightImages& images,
                      const std::shared_ptr<parallelsdk::xImage>& scratch,
                      const ::hx::GrainRecord& p);

// Adds the active lights to the graded image, then executes the queue.
bool applyLights(parallelsdk::xKernel& kernel, const LightImages& images,
                 const ::hx::GrainRecord& p);

// Writes the lights whose Show Mask is on into `output` in its format, with the Before/After
// view of `plain`, then executes the queue.
bool showLightMask(parallelsdk::xKernel& kernel, const LightImages& images,
                   const std::shared_ptr<parallelsdk::xImage>& plain,
                   const std::shared_ptr<parallelsdk::xImage>& output, const ::hx::GrainRecord& p);

}  // namespace filter::hx
