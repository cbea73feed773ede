// Copyright Quorvane. All rights reserved.
// The grain run: one output frame of the film-grain effect, and the colour LUT export.
//
// The run prepares its copy of the parameter block, reuses the previous frame's colour
// tables while their key is unchanged (building new ones otherwise), and queues on one
// kernel queue of the render device: the 65-point colour cube, the 3D LUT step into the
// plain and graded working images, the grain synthesis, the halation and bloom layers, and
// then either the light mask view or the lights' apply, the softening of the graded image
// and the grain apply into the host's output. The queue runs at the end (and where a blur
// or a light step needs the results so far).
//
// Whatever fails on the way (no grain context, a frame that cannot be bound, a step that
// cannot be queued, an execution of the queue that fails, the device gone) ends in the
// passthrough: the output shows the unprocessed source when it can, the previous result is
// carried on, and the runner's outcome says the frame was not processed, so a failure is
// never reported as a rendered frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/frame_source.h"
#include "runner/grain/hx_context.h"
#include "runner/grain/hx_run_data.h"
#include "runner/runner.h"

namespace filter::hx {

class HXFilterRunner : public Runner<InputData, ResultData> {
 public:
  // Renders `output` from the first of `sources`, which carries an allocated HXContext of
  // its geometry. The conventions are those of Runner::run.
  Result& run(Result& out, const std::shared_ptr<parallelsdk::xDevice>& device,
              const InputData& input, const Result& previous,
              const std::vector<FrameSource>& sources, const FrameSource& output,
              const std::uint8_t* hostFlags) override;
};

// The colour LUT export: prepares `params` in place, builds fresh colour tables and fills
// `grid` with the graded colour of each of its lutSize³ points (red fastest), mixed by the
// blend amount and through `inputLut` when it has entries. False without a device or when
// the cube cannot be computed; `grid` is then left as it was.
bool renderColorLUT(const std::shared_ptr<parallelsdk::xDevice>& device, GrainBlock& params,
                    const qv::util::CubeLut& inputLut, qv::util::CubeLut& grid);

}  // namespace filter::hx
