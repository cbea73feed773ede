// Copyright Quorvane. All rights reserved.
// The working copy of a render job that a binding prepares before it runs its runner, and
// the preparation steps every binding shares around the context drawing: moving a job
// whose pixels the kernels cannot reach onto a temporary CPU device, and turning the
// prepared job into the frame list the runner is given.
//
// A prepared job lives for one ProcessData call. Its contexts stay referenced by it (and
// by the frame entries made from it) until the call ends, which is what keeps a concurrent
// render from drawing them from the pool. Nothing here locks or throws, except that
// allocating the fallback's host copies may fail as any allocation does.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "compute/device.h"
#include "compute/image_desc.h"
#include "host/context_pool.h"
#include "host/process_job.h"
#include "runner/frame_source.h"

namespace pluginroot {

// Host memory standing in for one device image after the CPU fallback; its size is the
// image's storage bytes (filter::frameBytes), every byte a run may bind.
using HostBytes = std::vector<std::uint8_t>;

struct PreparedJob : ProcessJob {
  explicit PreparedJob(const ProcessJob& job) : ProcessJob(job) {}

  // The device key of contexts made for the fallback device.
  std::uint64_t fallbackKey = kCpuPoolKey;
  // The temporary CPU device; empty until the CPU fallback is prepared.
  std::shared_ptr<parallelsdk::xDevice> fallbackDevice;
  // Host copy of the output image; after the run it is written back to `outputPixels`.
  std::shared_ptr<HostBytes> fallbackOutput;
  // Host copies of the source frames by their device address; the output's address maps
  // to `fallbackOutput`.
  std::map<const void*, std::shared_ptr<HostBytes>> bufferMap;
  // One context per job frame, in the job's frame order.
  ContextList contexts;
  // A context given to the first frame entry only; empty for bindings that have none.
  std::shared_ptr<filter::vContext> sharedContext;
};

// Moves the job onto a temporary CPU device: reads the output and every distinct source
// frame from the job's device into host copies (a frame that is the output itself shares
// the output's copy; a frame without pixels gets none) and makes a new CPU device in mode 0.
// False when the job has no device or no output pixels, an image has no storage bytes or a
// read fails; the job's fallback is then left exactly as it was, never half set.
bool prepareCpuFallback(PreparedJob& job);

// One job frame as the runner needs it.
struct FrameEntry {
  filter::FrameSourceIndex index;  // source width and height, instance id, frame time
  // The frame's pixels: its host copy when the job has a buffer map (null when the map
  // holds none for it), otherwise the job's own address.
  void* pixels = nullptr;
  parallelsdk::xImageDesc desc;  // the job's source descriptor
  std::int32_t memoryKind = kMemoryHost;
  std::uint8_t deviceMemory = 0;
  std::shared_ptr<filter::vContext> context;
  std::shared_ptr<filter::vContext> sharedContext;  // the first entry only
  std::int64_t auxValue = 0;                        // the job's second value
};

// One entry per job frame in the job's order, each carrying `deviceMemory` and the prepared
// context at its position; empty when the job does not hold one context per frame.
std::vector<FrameEntry> buildFrameSources(const PreparedJob& job, std::uint8_t deviceMemory);

}  // namespace pluginroot
