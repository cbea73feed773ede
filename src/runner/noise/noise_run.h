// Copyright Quorvane. All rights reserved.
// The noise run: one output frame of the noise-reduction effect from a window of frames.
//
// The run picks the frames its temporal mode needs, derives the level tables from the
// parameters and the built-in noise profile, converts each frame into its context's working
// pyramid and analyses it (except what the contexts kept of that frame from earlier renders,
// noise_kept_analysis.h), queues the temporal and smoothing steps on the same kernel queue
// of the render device and executes it once; the last call writes the host's format
// straight into the output. Whatever fails on the way ends in the passthrough: the output
// shows the unprocessed source and the previous result is carried on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/frame_source.h"
#include "runner/noise/noise_context.h"
#include "runner/noise/noise_record.h"
#include "runner/noise/noise_run_data.h"

namespace mz {

// The record after the level plan, and how many of the finest scales the render lacks.
struct PreparedParams {
  NoiseRecord record;
  std::int32_t levelOffset = 0;
};

// The frames a temporal mode runs on, from the sources in fetch order (current frame,
// t-1, t+1, t-2, t+2, t-3, t+3); a frame may appear twice.
std::vector<filter::FrameSource> noiseFrameWindow(std::int32_t temporalMode,
                                                  const std::vector<filter::FrameSource>& sources);

// The level plan for a window whose first frame is `width` x `height`.
PreparedParams planNoiseLevels(const InputData& input, std::int32_t width, std::int32_t height);

class MZFilterRunnerVideo final : public MZFilterRunner {
 public:
  Result& run(Result& out, const std::shared_ptr<parallelsdk::xDevice>& device,
              const InputData& input, const Result& previous,
              const std::vector<filter::FrameSource>& sources, const filter::FrameSource& output,
              const std::uint8_t* hostFlags) override;
};

}  // namespace mz
