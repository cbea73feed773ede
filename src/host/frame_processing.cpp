// Copyright Quorvane. All rights reserved.
#include "host/frame_processing.h"

#include <functional>
#include <utility>

#include "util/logger.h"

namespace pluginroot {
namespace {

using helper::Logger;
using parallelsdk::xImageDesc;

// Fills the job's contexts on one device: (job, device key, device) -> true when every
// context could be had.
using ContextPreparation =
    std::function<bool(PreparedJob&, std::uint64_t, const std::shared_ptr<parallelsdk::xDevice>&)>;

bool prepareContexts(PreparedJob& job, const ContextPreparation& prepare) {
  const auto onCpuFallback = [&] {
    return prepareCpuFallback(job) && prepare(job, job.fallbackKey, job.fallbackDevice);
  };
  switch (job.memoryKind) {
    case kMemoryDeviceToHost: return onCpuFallback();
    case kMemoryDevice: return prepare(job, job.poolKey, job.device) || onCpuFallback();
    default: return prepare(job, job.poolKey, job.device);
  }
}

// `context` as a runner's `aux`: the address of the whole context object, which is what a
// runner casts the untyped reference back to, whichever base the context's class has.
std::shared_ptr<void> auxReference(const std::shared_ptr<filter::vContext>& context) {
  return {context, dynamic_cast<void*>(context.get())};
}

// The job's frames as runner sources, up to the first without pixels. With `carryRender`,
// each also carries the first entry's render context and its entry's second job value.
std::vector<filter::FrameSource> runnerSources(const std::vector<FrameEntry>& entries,
                                               bool carryRender) {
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
    if (carryRender) {
      source.aux = auxReference(entries.front().sharedContext);
      source.auxValue = entry.auxValue;
    }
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

std::unique_ptr<FrameToRun> prepareFrameWith(const ProcessJob& job, const void* record,
                                             const ContextPreparation& prepare,
                                             bool carryRender) {
  if (record == nullptr) {
    Logger::log("render failed: no parameters");
    return nullptr;
  }
  auto frame = std::make_unique<FrameToRun>(job);
  markStartTime(frame->start);
  PreparedJob& prepared = frame->prepared;
  if (!prepareContexts(prepared, prepare)) {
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
  frame->sources = runnerSources(entries, carryRender);
  frame->output = outputSource(job.outputDesc, outputPixels, deviceMemory);
  return frame;
}

}  // namespace

std::unique_ptr<FrameToRun> prepareFrame(const ProcessJob& job, const void* record,
                                         const ContextRecipe& recipe) {
  const ContextPreparation prepare = [&](PreparedJob& prepared, std::uint64_t key,
                                         const std::shared_ptr<parallelsdk::xDevice>& device) {
    return preProcess(prepared, key, device, prepared.usePool, recipe);
  };
  return prepareFrameWith(job, record, prepare, false);
}

std::unique_ptr<FrameToRun> prepareFrame(const ProcessJob& job, const void* record,
                                         const ContextRecipe& frameRecipe,
                                         const ContextRecipe& renderRecipe) {
  const ContextPreparation prepare = [&](PreparedJob& prepared, std::uint64_t key,
                                         const std::shared_ptr<parallelsdk::xDevice>& device) {
    return preProcess(prepared, key, device, prepared.usePool, frameRecipe, renderRecipe);
  };
  return prepareFrameWith(job, record, prepare, true);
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
