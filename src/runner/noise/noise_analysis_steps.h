// Copyright Quorvane. All rights reserved.
// The per-level queueing of the noise run's analysis steps (noiseEdgeStep and
// noiseGradientStep in noise_steps.h walk the window and the levels and call these).
//
// Edges: a level's edge detector writes the edge-strength map and the context's scratch
// temporary 1; one blur pass (finest table levels) or two then leave the blurred map in
// the edge-strength map. Orientation: the gradient kernel orients every edge pixel into
// the scratch, the correction votes the codes into the orientation map. Every frame's
// detection reads the current frame's threshold table. Launches cover the level's input
// image. Both return false, queueing nothing, when there is no queue or no table, or the
// context lacks the level's images or a scratch that holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runner/noise/noise_context.h"

namespace mz {

// `frameIndex` is the frame's place in the window (0: the current frame); `levelOffset`
// how many of the finest scales a reduced-scale render lacks, so the table level of pyramid
// level `level` is level + levelOffset.
bool queueEdgeLevel(std::size_t frameIndex, MZFilterRunner::Context& context,
                    parallelsdk::xKernel* kernel,
                    const std::shared_ptr<parallelsdk::xBuffer>& edgeTable, std::int32_t level,
                    std::int32_t levelOffset);

// Queues nothing, and succeeds, for table levels the smoothing never orients. The table is
// not an argument of the orientation kernels; it must be present all the same.
bool queueGradientLevel(std::size_t frameIndex, MZFilterRunner::Context& context,
                        parallelsdk::xKernel* kernel,
                        const std::shared_ptr<parallelsdk::xBuffer>& edgeTable,
                        std::int32_t level, std::int32_t levelOffset);

}  // namespace mz
