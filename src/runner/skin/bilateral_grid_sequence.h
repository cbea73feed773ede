// Copyright Quorvane. All rights reserved.
// The edge-aware smoothing of a finer working level with the bilateral grid kernels: the
// level is splatted into a coarse grid of one cell per 3 x 3 pixels and 22 brightness
// cells, the grid is blurred twice along each axis, normalised and sliced back into the
// level, blended by an amount that grows with "Uniformity" and shrinks on the coarser
// levels and, at the finest level it runs on, with larger faces.
//
// The two grid images are views of the run context's pooled half-size temporaries 1 and 2,
// so the grid costs no allocation; the steps only queue launches on the run's queue.
#pragma once

#include <cstdint>
#include <memory>

#include "kernels/skin/bilateral_grid_args.h"
#include "runner/skin/skin_contexts.h"
#include "runner/skin/skin_record.h"
#include "runner/skin/skin_run_settings.h"

namespace parallelsdk {
class xImage;
class xKernel;
}  // namespace parallelsdk

namespace vl {

// The blend amount of frame level `level` when `end` frame levels take part; 0 for a
// "Uniformity" of 0.
std::int32_t bilateralAmount(const SkinParameterRecord& settings, std::int64_t end,
                             std::int32_t level, const LevelPlan& plan);

// The descriptor both grid images are seen through.
parallelsdk::xImageDesc bilateralGridDesc(const kernels::BilateralGridSettings& grid);

// Plans the grid of `source` (the caller passes the same working level as destination, so
// it is filtered in place) and queues its ten launches. False when the queue, the source or
// the destination is absent, or when the grid would not fit the pooled temporaries; true,
// with nothing queued, for a grid of 2 cells or fewer along an axis.
bool bilateralLevel(RunContext& run, parallelsdk::xKernel* kernel,
                    const std::shared_ptr<parallelsdk::xImage>& source,
                    const std::shared_ptr<parallelsdk::xImage>& destination, std::int64_t end,
                    std::int32_t level, const LevelPlan& plan, const SkinParameterRecord& settings);

}  // namespace vl
