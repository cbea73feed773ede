// Copyright Quorvane. All rights reserved.
#include "host/prepared_job.h"

#include <utility>

#include "compute/cpu_device.h"
#include "runner/images.h"

namespace pluginroot {
namespace {

using parallelsdk::xDevice;
using parallelsdk::xImageDesc;

// The bytes a run binds for an image of `desc`: the host copies hold exactly that many, so a
// copy can never be shorter than what the kernels address through it.
std::uint64_t storageBytes(const xImageDesc& desc) {
  filter::FrameSource frame;
  frame.desc = desc;
  return filter::frameBytes(frame);
}

// A host copy of `bytes` bytes at `source` on `device`; null when there is nothing to read or
// the read fails.
std::shared_ptr<HostBytes> readToHost(xDevice& device, const void* source, std::uint64_t bytes) {
  if (source == nullptr || bytes == 0) return nullptr;
  auto copy = std::make_shared<HostBytes>(bytes);
  if (!device.read(source, copy->data(), bytes)) return nullptr;
  return copy;
}

}  // namespace

bool prepareCpuFallback(PreparedJob& job) {
  if (!job.device) return false;
  std::shared_ptr<HostBytes> output =
      readToHost(*job.device, job.outputPixels, storageBytes(job.outputDesc));
  if (!output) return false;

  const std::uint64_t frameSize = storageBytes(job.sourceDesc);
  std::map<const void*, std::shared_ptr<HostBytes>> copies;
  for (const JobFrame& frame : job.frames) {
    // A frame repeated in the job (a neighbour the host replaced by the current frame) is
    // copied once.
    if (frame.pixels == nullptr || copies.contains(frame.pixels)) continue;
    if (frame.pixels == job.outputPixels) {
      copies.emplace(frame.pixels, output);
      continue;
    }
    std::shared_ptr<HostBytes> copy = readToHost(*job.device, frame.pixels, frameSize);
    if (!copy) return false;
    copies.emplace(frame.pixels, std::move(copy));
  }

  // Only a complete fallback reaches the job: a caller that goes on after a failure must
  // not find host copies without a device, or a device with missing frames.
  job.fallbackOutput = std::move(output);
  job.bufferMap = std::move(copies);
  job.fallbackDevice = filter::makeCpuDevice(0);
  return true;
}

std::vector<FrameEntry> buildFrameSources(const PreparedJob& job, std::uint8_t deviceMemory) {
  if (job.contexts.size() != job.frames.size()) return {};
  std::vector<FrameEntry> entries;
  entries.reserve(job.frames.size());
  for (std::size_t i = 0; i < job.frames.size(); ++i) {
    const JobFrame& frame = job.frames[i];
    FrameEntry entry;
    entry.index = {job.sourceDesc.width, job.sourceDesc.height,
                   static_cast<std::int64_t>(job.instanceId), frame.time};
    entry.pixels = frame.pixels;
    if (!job.bufferMap.empty()) {
      const auto copy = job.bufferMap.find(frame.pixels);
      entry.pixels = copy != job.bufferMap.end() ? copy->second->data() : nullptr;
    }
    entry.desc = job.sourceDesc;
    entry.memoryKind = job.memoryKind;
    entry.deviceMemory = deviceMemory;
    entry.context = job.contexts[i];
    if (i == 0) entry.sharedContext = job.sharedContext;
    entry.auxValue = job.auxValue;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace pluginroot
