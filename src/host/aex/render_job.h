// Copyright Quorvane. All rights reserved.
// What every render path of the After Effects adapter shares once it has the host's images:
// the descriptor of a host world, the render's scale pair, and the hand-over of a filled job
// to a fresh binding with the render flags set.
//
// Jobs point at the host's own pixels (nothing is copied); the binding the job goes to lives
// for the one call. Nothing here throws.
#pragma once

#include <cstdint>

#include "compute/image_desc.h"
#include "host/aex/sdk/ae_effect.h"
#include "host/binding.h"
#include "host/process_job.h"

namespace video {

// A top-down descriptor of `world`: its width, height and row bytes, one plane, with the
// given bytes per pixel and pixel-format code.
parallelsdk::xImageDesc worldDesc(const PF_EffectWorld& world, std::int32_t pixelSize, std::int32_t format);

// The binding's scale pair for a host scale of num / den. A scale the binding could not
// divide by (a zero or negative part) renders at full scale, 1 / 1.
pluginroot::RenderExtents renderExtents(std::int64_t num, std::int64_t den);
pluginroot::RenderExtents renderExtents(const PF_RationalScale& scale);

// Sets the render flags on `binding` and hands it `job`; false when the binding could not
// process it or there is no record to process it with.
bool processJob(pluginroot::vBase& binding, const pluginroot::ProcessJob& job,
                const pluginroot::RenderExtents& extents, const void* record);

}  // namespace video
