// Copyright Quorvane. All rights reserved.
// The steps around a binding's run of one output frame, the same for every effect: the
// job prepared with one context per frame (on the job's device, or on a temporary CPU
// device where the job's memory calls for one), the frames and the output as the runner's
// sources, the previous-result slot a binding keeps for its next run, and the close of the
// frame: a run that could neither render nor show its source is a failure, and after a
// CPU fallback the output goes back to the job's device.
//
// A binding holds its globals' shared lock around all of it (binding_globals.h). Failures
// are false or empty results, logged with their reason; nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "compute/device.h"
#include "host/context_preparation.h"
#include "host/frame_statistics.h"
#include "host/prepared_job.h"
#include "host/process_job.h"
#include "runner/frame_source.h"
#include "runner/runner.h"

namespace pluginroot {

// The result of the run that finished last, for the next run of any instance. Its mutex is
// taken only to copy the slot out before a run and to assign it after.
template <class Result>
class ResultSlot {
 public:
  std::optional<Result> copy() const {
    std::lock_guard lock(_mutex);
    return _result;
  }

  void assign(const std::optional<Result>& result) {
    std::lock_guard lock(_mutex);
    _result = result;
  }

 private:
  mutable std::mutex _mutex;
  std::optional<Result> _result;
};

// One frame made ready for a run. The prepared job keeps the contexts and the fallback's
// host copies alive, which the sources point into; it must outlive the run.
struct FrameToRun {
  explicit FrameToRun(const ProcessJob& job) : prepared(job) {}

  PreparedJob prepared;
  StatsClock::time_point start;  // when the frame's processing began
  std::shared_ptr<parallelsdk::xDevice> device;  // the device the run works on
  std::vector<filter::FrameSource> sources;      // the job's frames, up to the first without pixels
  filter::FrameSource output;
};

// Prepares `job` with contexts of `recipe`: on the job's device for host memory, on a CPU
// fallback for memory the binding copies first, and for CUDA memory on the CUDA device or,
// when its contexts cannot be had, on a CPU fallback. Empty, with the reason logged, when
// there is no record, the contexts cannot be prepared or the job gives no device, frame or
// output pixels to run on.
std::unique_ptr<FrameToRun> prepareFrame(const ProcessJob& job, const void* record,
                                         const ContextRecipe& recipe);

// As above, for a runner that also wants one context per render: beside the frame contexts
// of `frameRecipe`, one context of `renderRecipe`, which every source carries as `aux`, and
// every source carries the job's second value (the frame duration) as `auxValue`.
std::unique_ptr<FrameToRun> prepareFrame(const ProcessJob& job, const void* record,
                                         const ContextRecipe& frameRecipe,
                                         const ContextRecipe& renderRecipe);

// The frame's close once its run is done: false when the run could neither render the frame
// nor pass its source through (the host's output then holds whatever it held, which must
// not pass for a rendered frame) or when the output of a CPU fallback cannot be written back
// to the job's device; true otherwise.
bool finishFrame(const ProcessJob& job, const FrameToRun& frame, filter::RunOutcome outcome);

}  // namespace pluginroot
