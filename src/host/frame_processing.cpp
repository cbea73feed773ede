// Copyright Quorvane. All rights reserved.
#include "host/frame_processing.h"

#include <utility>

#include "util/logger.h"

namespace pluginroot {
namespace {

using helper::Logger;
using parallelsdk::xImageDesc;

bool prepareContexts(PreparedJob& job, const ContextRecipe& recipe) {
  const auto onCpuFallback = [&] {
    return prepareCpuFallback(job) &&
           preProcess(job, job.fallbackKey, job.fallbackDevice, job.usePool, recipe);
  };
  switch (job.memoryKind) {
    case kMemoryDeviceToHost: return onCpuFallback();
    case kMemoryDevice:
      return preProcess(job, job.poolKey, job.device, job.usePool, recipe) || onCpuFallback();
    default: return preProcess(job, job.poolKey, job.device, job.usePool, recipe);
  }
}

std::vector<filter::FrameSource> runnerSources(const std::vector<FrameEntry>& entries) {
  std::vector<filter::FrameSource> sources;
  for (const FrameEntry& entry : entries) {
    if (entry.pixels == nullptr) break;
    filter::FrameSource source;
    source.index = entry.index;
    source.valid = 1;
    source.desc = entry.desc;
    source.pixels = entry.pixels;
    source.deviceMemory = entry.deviceMemory;
    source.context = entry.context;
    sources.push_back(std::move(source));
  }
  return sources;
}

filter::FrameSource outputSource(const xImageDesc& desc, void* pixels, std::uint8_t deviceMemory) {
  filter::FrameSource output;
  output.desc = desc;
  output.pixels = pixels;
  output.deviceMemory = deviceMemory;
  return output;
}

}  // namespace

std::unique_ptr<FrameToRun> prepareFrame(const ProcessJob& job, const void* record,
                                         const ContextRecipe& recipe) {
  if (record == nullptr) {
    Logger::log("render failed: no parameters");
    return nullptr;
  }
  auto frame = std::make_unique<FrameToRun>(job);
  markStartTime(frame->start);
  PreparedJob& prepared = frame->prepared;
  if (!prepareContexts(prepared, recipe)) {
    Logger::log("render failed: no processing contexts for the job");
    return nullptr;
  }
  frame->device = prepared.fallbackDevice ? prepared.fallbackDevice : job.device;
  const std::uint8_t deviceMemory = job.deviceMemory ? 1 : 0;
  const std::vector<FrameEntry> entries = buildFrameSources(prepared, deviceMemory);
  void* outputPixels = prepared.fallbackOutput ? prepared.fallbackOutput->data() : job.outputPixels;
  if (!frame->device || entries.empty() || entries.front().pixels == nullptr ||
      outputPixels == nullptr) {
    Logger::log("render failed: the job has no device, frames or pixels to process");
    return nullptr;
  }
  frame->sources = runnerSources(entries);
  frame->output = outputSource(job.outputDesc, outputPixels, deviceMemory);
  return frame;
}

bool finishFrame(const ProcessJob& job, const FrameToRun& frame, filter::RunOutcome outcome) {
  if (outcome == filter::RunOutcome::failed) return false;
  const PreparedJob& prepared = frame.prepared;
  if (prepared.fallbackDevice && job.device && job.outputPixels != nullptr) {
    // Exactly the host copy: it holds the output's storage rows, which need not be its
    // height, so height x pitch bytes could read past it.
    return job.device->write(prepared.fallbackOutput->data(), job.outputPixels,
                             prepared.fallbackOutput->size());
  }
  return true;
}

}  // namespace pluginroot
