// Copyright Quorvane. All rights reserved.
// The skin binding's processing of one output frame (vlBase::ProcessData) and the
// process-wide holder of the previous run's result with the detection caches.
//
// A frame runs synchronously on the calling thread with the globals' lock held shared: one
// frame context per job frame and one run context per render from the instance's pool
// (host/frame_processing.h, with the CPU fallback where the job's memory calls for it), the
// models (the first render waits for the loader), a new skin run with the record and the
// previous result, the new result into the holder, the frame's statistics, and after a CPU
// fallback the output written back. Without models every frame shows its source, and the
// reason is logged once.
//
// The holder's caches belong to the binding, not to a run: setupCaches replaces them (new
// and empty, or none) at any time, and a run that took its copy of the previous result
// before that stores its result with the holder's caches of the moment, so a purge or
// the memory cache switched off stays in force.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "compute/device.h"
#include "compute/image_desc.h"
#include "host/binding.h"
#include "host/process_job.h"
#include "runner/skin/skin_contexts.h"
#include "runner/skin/vl_filter_runner.h"
#include "runner/skin/vl_run_data.h"

namespace pluginroot {

// The previous run's result with the three detection caches. The outer mutex serialises
// cache set-ups; renders take only the inner one, briefly, to copy the result out or
// store one.
class ResultHolder {
 public:
  // A copy of the held result; empty before the first set-up.
  std::optional<vl::ResultData> take() const;
  // Holds `result` with the holder's current caches in place of those the result carries.
  // An empty result keeps nothing of the last run but the caches.
  void store(const std::optional<vl::ResultData>& result);
  // New empty caches with the effect's limits when `memoryCache` is set, none otherwise;
  // the held result's tables and faces stay.
  void setupCaches(bool memoryCache);

 private:
  std::mutex _outer;
  mutable std::mutex _inner;
  std::optional<vl::ResultData> _held;
};

// The holder of the skin binding, one per process.
ResultHolder& resultHolder();

// New contexts allocated on `device` for the two geometries; null when the allocation
// fails.
std::shared_ptr<vl::FrameContext> makeFrameContext(
    const std::shared_ptr<parallelsdk::xDevice>& device, const parallelsdk::xImageDesc& sourceDesc,
    const parallelsdk::xImageDesc& outputDesc);
std::shared_ptr<vl::RunContext> makeRunContext(const std::shared_ptr<parallelsdk::xDevice>& device,
                                               const parallelsdk::xImageDesc& sourceDesc,
                                               const parallelsdk::xImageDesc& outputDesc);

// Makes the run of one frame: the binding's own is a new VLFilterRunner.
using SkinRunnerMaker = std::function<std::unique_ptr<vl::VLFilterRunner>()>;

// One output frame, as vlBase::ProcessData, with the run made by `makeRunner` and the flags
// of `binding`. True when the run rendered the frame or showed its source (having logged
// why), also without models, and a CPU fallback's output was written back; false when the
// binding is not started, there is no record, the contexts cannot be prepared, the job
// gives nothing to run on, the source could not even be shown, or the write-back fails.
bool processSkinFrame(const vBase& binding, const ProcessJob& job, const RenderExtents& extents,
                      const void* record, const SkinRunnerMaker& makeRunner);

}  // namespace pluginroot
