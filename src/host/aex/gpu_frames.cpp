// Copyright Quorvane. All rights reserved.
#include "host/aex/gpu_frames.h"

#include <algorithm>
#include <cmath>

#include "host/job_frames.h"

namespace video {

using pluginroot::jobFrameTimes;
using pluginroot::kMaxJobFrames;

// Turns one ordered list of candidate times into both the dependencies asked of the host and the
// frames of the job, and a downsample factor into a whole-number fraction. The two frame functions
// must keep the same candidate order, because input i is matched to time i by position alone.
FrameDependencyAnswer frameDependency(std::int32_t frameCount, std::int32_t queryIndex,
                                      std::int64_t time, std::int64_t frameDuration) {
  const std::vector<std::int64_t> times = jobFrameTimes(time, frameDuration, frameCount);
  const std::int32_t neighbours = static_cast<std::int32_t>(times.size()) - 1;
  if (queryIndex < 0 || queryIndex >= neighbours) return {};
  const bool last = queryIndex == neighbours - 1;
  // With the times T, T - D and T + D, query 0 answers T - D and asks for another, and query 1
  // answers T + D and stops.
  return {true, times[queryIndex + 1], !last || neighbours == kMaxJobFrames - 1};
}

std::vector<pluginroot::JobFrame> gpuJobFrames(std::int64_t time, std::int64_t frameDuration,
                                               void* output, std::span<void* const> inputs) {
  const auto separate = [&](std::size_t i) {
    return i < inputs.size() && inputs[i] != nullptr && inputs[i] != output;
  };
  const std::vector<std::int64_t> times = jobFrameTimes(time, frameDuration, kMaxJobFrames);
  std::vector<pluginroot::JobFrame> frames{{time, separate(0) ? inputs[0] : output}};
  const std::size_t count = std::min(inputs.size(), times.size());
  for (std::size_t i = 1; i < count; ++i) {
    // A skipped input does not shift the later ones: inputs A, null, C give A at T and C at T + D.
    if (separate(i)) frames.push_back({times[i], inputs[i]});
  }
  return frames;
}

pluginroot::RenderExtents downsampleExtents(float factor) {
  // Written as a negation so that NaN, which fails both comparisons, also lands here.
  if (!(factor > 0.0f && factor < 1.0f)) return {1, 1};
  pluginroot::RenderExtents best{1, 1};
  double bestError = 1.0;
  for (std::int32_t denominator = 2; denominator <= kMaxDownsampleDenominator; ++denominator) {
    // The floor of 1 keeps tiny factors from rounding to no rows: 0.0001 ends as 1 over 1024.
    const double numerator = std::max(1.0, std::round(static_cast<double>(factor) * denominator));
    const double error = std::fabs(factor - numerator / denominator);
    // Only a strictly closer fraction replaces the best, so the smallest terms win.
    if (error < bestError) {
      best = {static_cast<std::int32_t>(numerator), denominator};
      bestError = error;
    }
  }
  return best;
}

}  // namespace video
