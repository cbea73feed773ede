// Copyright Quorvane. All rights reserved.
// The launches that write the host's output frame at the end of a skin frame:
// the compose of a normal render and the mask view of mask-preview mode, each
// under its prefix and the output's format suffix, each covering the working
// frame (level 0 of the frame pyramid).
//
// The host hands the output; a smaller one than the working frame would leave
// part of the frame unwritten, so a step refuses it (false, nothing queued)
// rather than queue a launch that writes only what fits. A larger output is
// fine: the launch covers the frame, and what lies past it is left as the host
// gave it. An absent coarse level or mask is not a failure: it becomes the
// queue's placeholder image, except that the wide person mask falls back to the
// person mask. The steps only queue: the caller executes the queue with the
// rest of the frame.
#pragma once

#include <memory>

#include "compute/buffer.h"
#include "compute/image.h"
#include "compute/image_desc.h"
#include "compute/kernel.h"
#include "kernels/skin/skin_compose_args.h"

namespace vl {

// True when `output` holds every pixel of `frame`, in both directions.
bool outputHoldsFrame(const parallelsdk::xImageDesc& output, const parallelsdk::xImageDesc& frame);

// What the compose reads and writes, in the kernel's order.
struct ComposeImages {
  std::shared_ptr<parallelsdk::xImage> frame;       // the frame at working size: the launch
  std::shared_ptr<parallelsdk::xImage> frameUp;     // frame level 1 enlarged to full size
  std::shared_ptr<parallelsdk::xImage> workUp;      // working level 1 enlarged to full size
  std::shared_ptr<parallelsdk::xImage> coarse;      // blurred working level; may be absent
  std::shared_ptr<parallelsdk::xImage> output;      // the host's output frame
  std::shared_ptr<parallelsdk::xImage> person;      // may be absent
  std::shared_ptr<parallelsdk::xImage> personWide;  // may be absent: the person mask instead
  std::shared_ptr<parallelsdk::xImage> face;        // may be absent
};

// The compose's tables, each a buffer the queue keeps.
struct ComposeTables {
  std::shared_ptr<parallelsdk::xBuffer> toneCurve;
  std::shared_ptr<parallelsdk::xBuffer> lightness;
  std::shared_ptr<parallelsdk::xBuffer> hue;
  std::shared_ptr<parallelsdk::xBuffer> saturation;
};

// Queues "process_vl_combineLevel0_" with the output's suffix; false (nothing
// queued) when the queue's device is gone, the frame, an enlarged level, the
// output or a table is absent, or the output is smaller than the frame.
bool queueCompose(parallelsdk::xKernel& kernel, const ComposeImages& images,
                  const ComposeTables& tables, const kernels::SkinComposeSettings& settings);

// What the mask view reads and writes.
struct MaskViewImages {
  std::shared_ptr<parallelsdk::xImage> frame;   // the frame at working size: the launch
  std::shared_ptr<parallelsdk::xImage> mask;    // the full-size one-byte preview mask
  std::shared_ptr<parallelsdk::xImage> output;  // the host's output frame
};

// Queues "process_vl_combineLevel0Mask_" with the output's suffix; false
// (nothing queued) when the queue's device is gone, an image is absent or the
// output is smaller than the frame.
bool queueMaskView(parallelsdk::xKernel& kernel, const MaskViewImages& images,
                   const kernels::SkinComposeSettings& settings);

}  // namespace vl
