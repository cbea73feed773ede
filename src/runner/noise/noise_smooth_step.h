// Copyright Quorvane. All rights reserved.
// The smoothing recursion and level combine of a noise run: the current frame is rebuilt
// from its pyramid, coarsest level first. Each level is smoothed along its orientation
// map, then merged with the enlarged result of the next coarser level into the result
// pyramid; level 1 is sharpened when asked, and level 0's merge also grades the frame
// (Luma and Color Filter, White Balance, Light, the before/after preview) and writes the
// host's pixel format into the output. noiseSmoothStep (noise_steps.h) starts it.
//
// Everything is queued, except that White Balance executes the queue once at level 0 to
// measure a finished coarser level, and the Light curve is written into the context's
// curve buffer directly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "compute/buffer.h"
#include "compute/kernel.h"
#include "kernels/noise/compose_args.h"
#include "runner/noise/noise_context.h"
#include "runner/noise/noise_record.h"
#include "runner/noise/noise_run_data.h"

namespace mz {

// What the level combine multiplies red and blue by.
struct WhiteBalanceGains {
  float red = 1.0f;
  float blue = 1.0f;

  friend bool operator==(const WhiteBalanceGains&, const WhiteBalanceGains&) = default;
};

// Blends the measured factors towards 1 by the White Balance amount (weight 3) and by the
// Light amount (weight 1), both out of 128; factors of 1 give gains of exactly 1.
WhiteBalanceGains whiteBalanceGains(float greenOverRed, float greenOverBlue, std::int32_t light,
                                    std::int32_t whiteBalance);

// The 60 bytes of the block, as the kernel argument receives them.
std::vector<std::uint8_t> copyComposeSettings(const NoiseComposeSettings& settings);

// The Light curve and white-balance factors of a run, at gain 2. With White Balance on,
// executes `kernel` and measures level 2 of the result pyramid (or its coarsest, when it
// has fewer levels). The table of `cache` is reused when it was made for the same Light
// amount and gain; otherwise a new one is built.
LightCache buildLightCurve(MZFilterRunner::Context& context, parallelsdk::xKernel& kernel,
                           const NoiseRecord& record, std::optional<LightCache> cache);

// Queues level `level` and, first, every coarser level, with table levels offset by
// `offset`. False when the queue, a table, the curve buffer or an image a level needs is
// missing; a failure at a coarser level fails every finer one.
bool smoothLevel(MZFilterRunner::Context& context, parallelsdk::xKernel* kernel,
                 const std::shared_ptr<parallelsdk::xBuffer>& edgeTable,
                 const std::shared_ptr<parallelsdk::xBuffer>& combineTable, std::int32_t level,
                 std::int32_t offset, const NoiseRecord& record);

}  // namespace mz
