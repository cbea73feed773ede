// Copyright Quorvane. All rights reserved.
#include <algorithm>
#include <initializer_list>

#include "runner/noise/noise_run.h"

namespace mz {

// Settles, ahead of a noise run, which source frames form the temporal window and how a copy of
// the noise record is set for the picture size. The two functions share no state. Source 0 leads
// the window, which shrinks when sources run short; mode 2 with three or four sources repeats
// entries 1 and 2 to fill five places still. Modes beyond 0 to 2 take the sources as they are.
std::vector<filter::FrameSource> noiseFrameWindow(std::int32_t temporalMode,
                                                  const std::vector<filter::FrameSource>& sources) {
  const std::size_t n = sources.size();
  if (n == 0) return {};
  const auto pick = [&](std::initializer_list<std::size_t> order) {
    std::vector<filter::FrameSource> window;
    for (std::size_t i : order) window.push_back(sources[i]);
    return window;
  };
  switch (temporalMode) {
    case 0:
      return pick({0});
    case 1:
      return n >= 3 ? pick({0, 1, 2}) : pick({0});
    case 2:
      if (n >= 5) return pick({0, 1, 2, 3, 4});
      if (n >= 3) return pick({0, 1, 1, 2, 2});
      return pick({0});
    default:
      return sources;
  }
}

PreparedParams planNoiseLevels(const InputData& input, std::int32_t width, std::int32_t height) {
  PreparedParams prepared{input.record, 0};
  NoiseRecord& r = prepared.record;
  r.spareD = 128;
  r.levelPlanWeight = 0;
  const std::int64_t a = input.renderScale.renderExtent;
  const std::int64_t b = input.renderScale.sourceExtent;
  const std::int32_t side = std::min(width, height);
  if (b > a && a > 0) {
    // A reduced-scale render: the finest scales the offset names are missing altogether.
    r.firstAnalysedLevel = 0;
    r.levelPlanWeight = 128;
    // Rendering 960 of a source extent of 1920 gives offset 1, 480 gives 2, and 1000 gives 0.
    prepared.levelOffset = b >= 4 * a ? 2 : (b >= 2 * a ? 1 : 0);
  } else if (side <= 480) {
    r.firstAnalysedLevel = 0;
    r.levelPlanWeight = 128;
  } else if (side < 1080) {
    r.firstAnalysedLevel = 0;
    // Falls from 128 at a side of 480 to 0 at 1080, so the neighbouring cases meet without a jump:
    // 720 gives 360 * 128 / 600 = 76.
    r.levelPlanWeight = ((1080 - side) * 128) / 600;
  }
  if (input.previewOff == 1) r.previewMode = 0;
  return prepared;
}

}  // namespace mz
