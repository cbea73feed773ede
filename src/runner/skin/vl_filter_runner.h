// Copyright Quorvane. All rights reserved.
// The skin run: the window of host frames in, the retouched frame out.
//
// A run binds the window's frames to their contexts, hashes them, asks the detection
// caches for what is already known of them and converts only the frames that still need a
// model (the current frame always). It runs the face model on the current frame (and, with
// the "Enhanced" stability, its direct neighbours), tracks the faces, prepares the
// features and person inputs, runs those two models beside the level sequences, builds
// the masks and queues the compose (or the mask preview) straight into the host's output.
//
// The binding attaches to each source frame its FrameContext (`context`) and to each the
// render's RunContext (`aux`), and gives the frame duration as `auxValue`. Whatever fails
// on the way (a frame too small for the pyramid, a context missing or unbindable, a frame
// so thin that the models' letterbox leaves no picture, a model input that cannot be made,
// a failed detection, compose or queue) ends in the shared passthrough: the output shows
// the unprocessed frame when it has the same geometry and format, the previous result is
// carried on, and the outcome says whether the source reached the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "runner/frame_source.h"
#include "runner/runner.h"
#include "runner/skin/detection_tasks.h"
#include "runner/skin/model_input_scaling.h"
#include "runner/skin/skin_contexts.h"
#include "runner/skin/vl_run_data.h"

namespace vl {

// Frames the run looks at for a stability setting: 1 Fast, 3 Normal, 5 Enhanced.
std::int32_t windowFrameCount(std::int32_t stability);

// A window frame the face model looks at, with its offset from the current frame in frame
// durations.
struct DetectedFrame {
  std::size_t index;
  std::int32_t offset;
  friend bool operator==(const DetectedFrame&, const DetectedFrame&) = default;
};

// The current frame (0, 0); with five frames asked for, also each neighbour of the same
// source and size exactly one frame duration (the current frame's aux value) away. The
// frames further off, or fetched at the current time, only take part in the person vote.
std::vector<DetectedFrame> faceDetectionFrames(const std::vector<filter::FrameSource>& window,
                                               std::int32_t windowCount);

// Where a frame of w x h lies in the models' inputs: the person model's variant, its label
// map and the bars of its input, and the picture inside the 640 x 480 face input.
struct RunGeometry {
  std::int32_t humanVariant = 0;
  PersonLabelMap labelMap;
  LetterboxPads personPads;
  Letterbox face;
};

// Empty when either letterbox leaves no picture: nothing could be detected in such a frame.
std::optional<RunGeometry> runGeometry(std::int32_t width, std::int32_t height);

// A tracked face's box (face-input pixels) in pixels of the frame of width x height,
// clamped into it, a box taller than wide widened to a square about its centre.
model::Rect faceBoxInFrame(const model::Rect& box, const Letterbox& face, std::int32_t width,
                           std::int32_t height);

class VLFilterRunner : public filter::Runner<InputData, ResultData> {
 public:
  using Context = FrameContext;
  using RunContext = ::vl::RunContext;
  using MaskContext = ::vl::MaskContext;

  // Renders `output` from `sources` (current frame first, then t-1, t+1, t-2, t+2). The
  // conventions are those of Runner::run.
  Result& run(Result& out, const std::shared_ptr<parallelsdk::xDevice>& device,
              const InputData& input, const Result& previous,
              const std::vector<filter::FrameSource>& sources, const filter::FrameSource& output,
              const std::uint8_t* hostFlags) override;
};

}  // namespace vl
