// Copyright Quorvane. All rights reserved.
// The halation and bloom settings of a grain run, from its prepared parameter block: which
// light is computed and shown, the settings blocks of the light kernels, the radii of their
// blurs, and the box-blur driver's arithmetic (width scaling, pass count, per-launch radius)
// with the size of the transposed scratch image the blurs share.
//
// Halation is active when Add Halation is on and its Strength is above 0, bloom likewise;
// a light that is not active for a frame is neither added nor shown, whatever its layer
// still holds from an earlier frame.
#pragma once

#include <cstdint>
#include <optional>

#include "compute/image_desc.h"
#include "kernels/grain/halation_args.h"
#include "runner/grain/grain_record.h"

namespace filter::hx {

using ::hx::GrainRecord;
using ::hx::kernels::BloomColorSettings;
using ::hx::kernels::BoxBlurSettings;
using ::hx::kernels::HalationBloomSettings;
using ::hx::kernels::HalationColorSettings;
using ::hx::kernels::ScaleRGBSettings;

bool halationActive(const GrainRecord& p);
bool bloomActive(const GrainRecord& p);
// Add Halation with its Show Mask, or Add Bloom with its Show Mask: the frame shows the
// light instead of the grained result.
bool maskViewRequested(const GrainRecord& p);

HalationColorSettings halationColorSettings(const GrainRecord& p);
ScaleRGBSettings glowScaleSettings(const GrainRecord& p);
BloomColorSettings bloomColorSettings(const GrainRecord& p);
// The apply adds every active light.
HalationBloomSettings halationBloomApplySettings(const GrainRecord& p);
// The mask view shows each active light whose Show Mask is on, with the Before/After view.
HalationBloomSettings halationBloomMaskSettings(const GrainRecord& p);

// The radii of the run's blurs, before the driver's width scaling.
struct LightBlurRadii {
  float halationSource;  // the half-resolution input into the core layer
  float halationColor;   // the halation light, in place
  float halationGlow;    // the core layer into the glow layer
  float bloomSource;     // the half-resolution input into the bloom layer
  float bloomSmoothing;  // the bloom light, in place (only when Smoothness is not 0)
};
LightBlurRadii lightBlurRadii(const GrainRecord& p);
// The graded image's softening by the prepared grain Softness (run when it is at least 1).
float gradedSofteningRadius(std::int32_t softness);

// One blur as the driver runs it: `pairs` pass pairs (a transposing launch there and one
// back), each launch with block radius `launchRadius`.
struct BoxBlurPlan {
  std::int32_t pairs;
  float launchRadius;
};

// The plan of a blur of radius r in 1 to 3 pass pairs over an image `sourceWidth` wide,
// r first scaled by sourceWidth / 1920 when asked: one pair blurs with r / 0.8, two with
// r / 0.9 each, three with r each, and a launch's block radius is 4/15 of that. None for
// another pass count.
std::optional<BoxBlurPlan> boxBlurPlan(double radius, std::int32_t pairs, bool scaleByWidth,
                                       std::int32_t sourceWidth);

// The block of one launch, blurring rows of `rowLength` samples: the source width in the
// first launch of a pair, the source height in the second.
BoxBlurSettings boxBlurLaunchSettings(const BoxBlurPlan& plan, std::int32_t rowLength);

// The scratch image a launch pair writes through: the source's layout with width and
// height exchanged, rows packed.
parallelsdk::xImageDesc transposedDesc(const parallelsdk::xImageDesc& source);

// Bytes of the one transposed scratch that every blur of a run over a frame of this size
// shares: the largest image blurred is the full-size 16-bit RGBA graded image, so the
// scratch holds its transposed copy (the half-resolution layers fit in it as well). 0 for
// an empty frame.
std::int64_t blurScratchBytes(std::int32_t frameWidth, std::int32_t frameHeight);

}  // namespace filter::hx
