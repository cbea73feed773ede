// Copyright Quorvane. All rights reserved.
#include "host/aex/render_job.h"

#include <limits>

#include "host/render_flags.h"

namespace video {

// Turns host values into what a binding takes and starts the processing. The descriptor keeps the
// sign of the row bytes, so a caller with bottom-up rows has to correct the pitch itself before it
// fills the job that processJob passes on.
parallelsdk::xImageDesc worldDesc(const PF_EffectWorld& world, std::int32_t pixelSize, std::int32_t format) {
  parallelsdk::xImageDesc desc;
  desc.width = world.width;
  desc.height = world.height;
  desc.pitch = world.rowbytes;
  desc.pixelSize = pixelSize;
  desc.planes = 1;
  desc.format = format;
  return desc;
}

pluginroot::RenderExtents renderExtents(std::int64_t num, std::int64_t den) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  // Both parts fall back together: 1 / 2 passes as {1, 2}, while 0 / 2 or a part above 2147483647
  // gives {1, 1}, so the casts below cannot truncate.
  if (num < 1 || den < 1 || num > kMost || den > kMost) return {1, 1};
  return {static_cast<std::int32_t>(num), static_cast<std::int32_t>(den)};
}

// Widening to 64 bits keeps a large unsigned den positive until the range check rejects it.
pluginroot::RenderExtents renderExtents(const PF_RationalScale& scale) { return renderExtents(scale.num, scale.den); }

bool processJob(pluginroot::vBase& binding, const pluginroot::ProcessJob& job,
                const pluginroot::RenderExtents& extents, const void* record) {
  // Tested first, so that without a record the binding is left untouched.
  if (record == nullptr) return false;
  // The flags have to be on the binding before ProcessData runs.
  pluginroot::setRenderFlags(binding);
  return binding.ProcessData(job, extents, record);
}

}  // namespace video
