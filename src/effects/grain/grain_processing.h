// Copyright Quorvane. All rights reserved.
// The grain binding's processing of one output frame (hxBase::ProcessData).
//
// A frame runs synchronously on the calling thread with the globals' lock held shared:
// one grain context per job frame from the instance's pool (host/frame_processing.h, with
// the CPU fallback where the job's memory calls for it), a new grain run with the record's
// parameter block and the LUT list of the moment, the previous run's result from the
// process-wide slot (its colour tables are reused while the colour settings stay the same),
// the new result into the slot, the frame's statistics, and after a CPU fallback the output
// written back. The run keeps the list it was given for the whole frame, so a reload of the
// LUT folders meanwhile never changes a frame half-way.
#pragma once

#include <memory>

#include "compute/device.h"
#include "compute/image_desc.h"
#include "host/binding.h"
#include "host/process_job.h"
#include "runner/grain/hx_context.h"

namespace pluginroot {

// A new grain context allocated on `device` for the two geometries; null when the
// allocation fails.
std::shared_ptr<filter::hx::HXContext> createHXContext(
    const std::shared_ptr<parallelsdk::xDevice>& device, const parallelsdk::xImageDesc& sourceDesc,
    const parallelsdk::xImageDesc& outputDesc);

// One output frame with the flags of `binding`. True when the run rendered the frame or
// showed its source (having logged why), and a CPU fallback's output was written back;
// false when the binding is not started, there is no record, the contexts cannot be
// prepared, the job gives nothing to run on, the run could not even show the source, or
// the write-back fails.
bool processGrainFrame(const vBase& binding, const ProcessJob& job, const void* record);

}  // namespace pluginroot
