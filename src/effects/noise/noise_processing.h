// Copyright Quorvane. All rights reserved.
// The noise binding's process-wide state and its processing of one output frame.
//
// One of each per loaded plug-in: the binding's globals (the global manager and the shared
// lock every render holds, host/binding_globals.h) and the previous-result slot, which
// hands the result of the run that finished last to the next run, whatever instance
// renders it. The slot starts empty, has a mutex of its own, taken only after the shared
// lock and only to copy the slot out before a run and to assign it after, and is never
// cleared: a restarted effect's first frame still gets the last result stored before.
//
// A frame is processed synchronously on the calling thread: one noise context per job
// frame on the job's device (the CUDA job falls back to a temporary CPU device when its
// contexts cannot be had there), the job's frames as runner sources, one run, the result
// into the slot, the frame's statistics, and after a CPU fallback the output written back
// to the job's device. Failures are false results with the host's output left as it was;
// nothing throws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compute/device.h"
#include "compute/image_desc.h"
#include "host/binding.h"
#include "host/binding_globals.h"
#include "host/context_pool.h"
#include "host/frame_statistics.h"
#include "host/global_manager.h"
#include "host/prepared_job.h"
#include "host/process_job.h"
#include "runner/noise/noise_context.h"

namespace pluginroot {

// The noise binding's globals, one per process.
BindingGlobals& noiseGlobals();

// The noise binding's global manager, a plain one; making it fills the CPU kernel registry
// from the module's catalogue (only while the registry is empty).
std::shared_ptr<vGlobalManager> makeGlobalManager();

// What the per-frame statistics values mean, in their order; logged once per global start
// as "pkey".
inline constexpr std::array<std::uint32_t, 17> kNoiseStatisticsKeys = {
    statisticsKey("offp"), statisticsKey("lmlv"), statisticsKey("chlv"), statisticsKey("lmfi"),
    statisticsKey("chfi"), statisticsKey("tmpr"), statisticsKey("hilv"), statisticsKey("milv"),
    statisticsKey("shlv"), statisticsKey("hflv"), statisticsKey("mflv"), statisticsKey("lflv"),
    statisticsKey("shrp"), statisticsKey("exps"), statisticsKey("whbl"), statisticsKey("splt"),
    statisticsKey("spof"),
};

// A new noise context allocated on `device` for the two geometries; null when the
// allocation fails.
std::shared_ptr<mz::MZFilterRunner::Context> makeNoiseContext(
    const std::shared_ptr<parallelsdk::xDevice>& device, const parallelsdk::xImageDesc& sourceDesc,
    const parallelsdk::xImageDesc& outputDesc);

// Noise contexts for `frameDescs`, drawn from `pool` under `deviceKey` with `usePool`, or
// made for this render only without it; empty when there is no device, no descriptor or a
// context that cannot be had.
ContextList acquireNoiseContexts(ContextPool& pool, std::uint64_t deviceKey,
                                 const std::shared_ptr<parallelsdk::xDevice>& device,
                                 const std::vector<parallelsdk::xImageDesc>& frameDescs,
                                 const parallelsdk::xImageDesc& outputDesc, bool usePool);

// One noise context per job frame on `device` (host/context_preparation.h); false when the
// job's pool is gone or a context cannot be had.
bool preProcess(PreparedJob& job, std::uint64_t deviceKey,
                const std::shared_ptr<parallelsdk::xDevice>& device, bool usePool);

// Makes the run of one frame: the binding's own is a new MZFilterRunnerVideo.
using NoiseRunnerMaker = std::function<std::unique_ptr<mz::MZFilterRunner>()>;

// One output frame, as mzBase::ProcessData (binding.h), with the run made by `makeRunner`
// and the flags of `binding`. True when the run processed the frame or passed its source
// through, and a CPU fallback's output was written back; false when the binding is not
// started, there is no record, the contexts cannot be prepared, the job gives nothing to
// run on, the run could not even pass the source through, or the write-back fails.
bool processNoiseFrame(const vBase& binding, const ProcessJob& job, const RenderExtents& extents,
                       const void* record, const NoiseRunnerMaker& makeRunner);

}  // namespace pluginroot
