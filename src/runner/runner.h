// Copyright Quorvane. All rights reserved.
// Runners: one render request of an effect turned into kernel calls and a result record.
//
// A binding makes a runner for one processing call, fills its sources, output and input,
// calls run on its own thread and destroys the runner. Whatever must reach the next frame
// travels in the result record, which the binding keeps and hands back as `previous`.
//
// A run never throws for a processing failure. It builds a PassthroughRecord before its
// first step and ends through runnerPassthrough as soon as a step fails: the output gets
// the unprocessed source and the previous result is carried forward, so a failed render
// shows the source instead of whatever the host's output buffer held. When even that is
// impossible (frames of different sizes, a frame without pixels), the runner's outcome
// says so and the binding reports the render as failed. Every such failure is logged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "runner/frame_source.h"

namespace parallelsdk {
class xDevice;
}  // namespace parallelsdk

namespace filter {

// What a run did with the output.
enum class RunOutcome : std::uint8_t {
  processed,      // the run's own steps wrote it
  passedThrough,  // a step failed; it holds the unprocessed source
  failed,         // a step failed and the source could not be passed through
};

// What a run falls back to, gathered before its first step. The references are to the
// run's own arguments and outlive the record.
template <class ResultData>
struct PassthroughRecord {
  const std::optional<ResultData>& previous;
  const std::shared_ptr<parallelsdk::xDevice>& device;
  const FrameSource& output;
  FrameSource current;
};

// Copies the current frame's pixels to the output when both have the same width, height,
// pixel size and pixel format, as passSourceThrough does, without logging anything. Why the
// source cannot reach the output; empty when it was copied.
std::string_view copySourceToOutput(const std::shared_ptr<parallelsdk::xDevice>& device,
                                    const FrameSource& current, const FrameSource& output);

// Copies the current frame's pixels to the output when both have the same width, height,
// pixel size and pixel format, row by row wherever the two lay out their rows differently
// (another pitch, padding after the pixels, rows bottom-up or a negative pitch), so that only the
// frame's own pixels are read and written. Copies with `device`'s own copy when it works in
// host memory or both frames are in its memory, else with a temporary CPU device. Logs the
// failure that led here and how it ended; true when the output now holds the source.
bool passSourceThrough(const std::shared_ptr<parallelsdk::xDevice>& device,
                       const FrameSource& current, const FrameSource& output,
                       std::string_view failure);

template <class InputData, class ResultData>
class Runner : public std::enable_shared_from_this<Runner<InputData, ResultData>> {
 public:
  using Result = std::optional<ResultData>;

  virtual ~Runner() = default;

  // Renders `output` from `sources` (current frame first, then its neighbours in the order
  // the host adapter fetched them) and fills `out` with the result to keep; returns `out`.
  // When `hostFlags` is non-null and its first byte is 1 the run does no processing.
  virtual Result& run(Result& out, const std::shared_ptr<parallelsdk::xDevice>& device,
                      const InputData& input, const Result& previous,
                      const std::vector<FrameSource>& sources, const FrameSource& output,
                      const std::uint8_t* hostFlags) = 0;

  RunOutcome outcome() const { return _outcome; }

  std::vector<FrameSource> sources;
  FrameSource output;
  InputData input{};
  Result result;

 protected:
  // Ends a run whose step `failure` failed: passes the source through and makes `out` the
  // previous result (disengaged when there is none).
  Result& runnerPassthrough(const PassthroughRecord<ResultData>& record, Result& out,
                            std::string_view failure) {
    const bool delivered = passSourceThrough(record.device, record.current, record.output, failure);
    _outcome = delivered ? RunOutcome::passedThrough : RunOutcome::failed;
    out = record.previous;
    return out;
  }

 private:
  RunOutcome _outcome = RunOutcome::processed;
};

}  // namespace filter
