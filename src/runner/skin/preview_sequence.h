// Copyright Quorvane. All rights reserved.
// The last step of a mask-preview render, in place of the compose: the skin mask the
// compose would use, computed at frame level 1 from the frame and the person and face
// masks, enlarged twofold to the working frame and drawn into the host's output frame by
// the mask view (over white or black, with the before/after view applied). It only queues:
// the runner executes the queue. A false result means the mask view was not queued and the
// runner passes the frame through.
#pragma once

#include <cstdint>

#include "compute/kernel.h"
#include "kernels/skin/preview_mask_args.h"
#include "kernels/skin/skin_compose_args.h"
#include "runner/skin/skin_contexts.h"
#include "runner/skin/skin_record.h"

namespace vl {

// The preview mask's settings block and the mask view's.
kernels::SkinPreviewMaskSettings previewMaskSettings(const SkinParameterRecord& settings,
                                                     std::int32_t faceCount);
kernels::SkinComposeSettings maskViewSettings(const SkinParameterRecord& settings);

// Queues the preview mask at frame level 1, its enlargement and the mask view into the
// output; false when the queue or its device is absent, a preview mask image is absent or
// the mask view cannot be queued.
bool createPreviewMask(FrameContext& frame, RunContext& run, parallelsdk::xKernel* kernel,
                       const SkinParameterRecord& settings);

}  // namespace vl
