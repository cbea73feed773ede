// Copyright Quorvane. All rights reserved.
#include "effects/noise/noise_processing.h"

#include <mutex>
#include <optional>
#include <utility>

#include "compute/cpu_device.h"
#include "host/context_preparation.h"
#include "host/frame_statistics.h"
#include "runner/frame_source.h"
#include "runner/noise/noise_record.h"
#include "runner/noise/noise_run_data.h"
#include "util/logger.h"

namespace pluginroot {
namespace {

using helper::Logger;
using parallelsdk::xDevice;
using parallelsdk::xImageDesc;

// The result of the run that finished last, for the next run of any instance.
class ResultSlot {
 public:
  std::optional<mz::ResultData> copy() const {
    std::lock_guard lock(_mutex);
    return _result;
  }

  void assign(const std::optional<mz::ResultData>& result) {
    std::lock_guard lock(_mutex);
    _result = result;
  }

 private:
  mutable std::mutex _mutex;
  std::optional<mz::ResultData> _result;
};

ResultSlot& previousResult() {
  static ResultSlot slot;
  return slot;
}

ContextRecipe noiseRecipe() { return contextRecipe<mz::MZFilterRunner::Context>(makeNoiseContext); }

// Contexts on the job's device, or on a temporary CPU device where the job's memory kind
// calls for one: always for memory the binding copies to the host first, and for CUDA
// memory when the CUDA device cannot hold the contexts.
bool prepareContexts(PreparedJob& job) {
  const auto onCpuFallback = [&job] {
    return prepareCpuFallback(job) &&
           preProcess(job, job.fallbackKey, job.fallbackDevice, job.usePool);
  };
  switch (job.memoryKind) {
    case kMemoryDeviceToHost: return onCpuFallback();
    case kMemoryDevice: return preProcess(job, job.poolKey, job.device, job.usePool) || onCpuFallback();
    default: return preProcess(job, job.poolKey, job.device, job.usePool);
  }
}

// The record as the run gets it: the finest level kept out of the analysis and the finest
// level's strengths at full weight, until the run's level plan decides otherwise.
mz::InputData noiseInput(const vBase& binding, const mz::NoiseRecord& record,
                         const RenderExtents& extents) {
  mz::InputData input;
  input.record = record;
  input.record.firstAnalysedLevel = 1;
  input.record.levelPlanWeight = 128;
  input.renderScale = {extents.renderExtent, extents.sourceExtent};
  input.renderEngineHost = binding.renderEngineHost ? 1 : 0;
  input.previewOff = binding.previewOffOnExport ? 1 : 0;
  return input;
}

// The job's frames in its order, up to the first without pixels.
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

// The parameter values a frame was rendered with, in the order of kNoiseStatisticsKeys.
std::vector<std::int32_t> statisticsValues(const mz::InputData& input) {
  const mz::NoiseRecord& r = input.record;
  const std::array<std::int32_t, kNoiseStatisticsKeys.size()> values = {
      input.previewOff, r.lumaLevel,  r.colorLevel,   r.lumaFilter,   r.colorFilter,  r.temporalStrength,
      r.highlights,     r.midtones,   r.shadows,      r.detailSmall,  r.detailMedium, r.detailLarge,
      r.sharpening,     r.light,      r.whiteBalance, r.previewMode,  r.previewOffset,
  };
  return {values.begin(), values.end()};
}

}  // namespace

BindingGlobals& noiseGlobals() {
  static BindingGlobals globals;
  return globals;
}

std::shared_ptr<vGlobalManager> makeGlobalManager() {
  parallelsdk::xCPUDevice::buildKernelMap();
  return std::make_shared<vGlobalManager>();
}

std::shared_ptr<mz::MZFilterRunner::Context> makeNoiseContext(
    const std::shared_ptr<xDevice>& device, const xImageDesc& sourceDesc,
    const xImageDesc& outputDesc) {
  return makeAllocatedContext<mz::MZFilterRunner::Context>(device, sourceDesc, outputDesc);
}

ContextList acquireNoiseContexts(ContextPool& pool, std::uint64_t deviceKey,
                                 const std::shared_ptr<xDevice>& device,
                                 const std::vector<xImageDesc>& frameDescs,
                                 const xImageDesc& outputDesc, bool usePool) {
  return acquireContexts(pool, deviceKey, device, frameDescs, outputDesc, usePool, noiseRecipe());
}

bool preProcess(PreparedJob& job, std::uint64_t deviceKey, const std::shared_ptr<xDevice>& device,
                bool usePool) {
  return preProcess(job, deviceKey, device, usePool, noiseRecipe());
}

bool processNoiseFrame(const vBase& binding, const ProcessJob& job, const RenderExtents& extents,
                       const void* record, const NoiseRunnerMaker& makeRunner) {
  // Held for the whole frame: the binding's finish waits for it.
  const BindingGlobals::SharedHold hold = noiseGlobals().holdShared();
  if (!hold.manager) {
    Logger::log("render failed: the binding is not started");
    return false;
  }
  if (record == nullptr) {
    Logger::log("render failed: no parameters");
    return false;
  }
  StatsClock::time_point start;
  markStartTime(start);

  PreparedJob prepared(job);
  if (!prepareContexts(prepared)) {
    Logger::log("render failed: no processing contexts for the job");
    return false;
  }
  const std::shared_ptr<xDevice> device =
      prepared.fallbackDevice ? prepared.fallbackDevice : job.device;
  const std::uint8_t deviceMemory = job.deviceMemory ? 1 : 0;
  const std::vector<FrameEntry> entries = buildFrameSources(prepared, deviceMemory);
  void* outputPixels = prepared.fallbackOutput ? prepared.fallbackOutput->data() : job.outputPixels;
  if (!device || entries.empty() || entries.front().pixels == nullptr || outputPixels == nullptr) {
    Logger::log("render failed: the job has no device, frames or pixels to process");
    return false;
  }

  const std::unique_ptr<mz::MZFilterRunner> runner = makeRunner();
  if (!runner) return false;
  runner->input = noiseInput(binding, *static_cast<const mz::NoiseRecord*>(record), extents);
  runner->sources = runnerSources(entries);
  runner->output = outputSource(job.outputDesc, outputPixels, deviceMemory);

  const std::optional<mz::ResultData> previous = previousResult().copy();
  runner->run(runner->result, device, runner->input, previous, runner->sources, runner->output,
              nullptr);
  previousResult().assign(runner->result);

  recordFrameStatistics(frameStatsHeader(job.outputDesc, *device, job.memoryKind), {},
                        binding.collectStatistics ? statisticsValues(runner->input)
                                                  : std::vector<std::int32_t>{},
                        start, {});

  // The run could neither render the frame nor show its source: the host's output holds
  // whatever it held, which must not pass for a rendered frame.
  if (runner->outcome() == filter::RunOutcome::failed) return false;
  if (prepared.fallbackDevice && job.device && job.outputPixels != nullptr) {
    // Exactly the host copy: it holds the output's storage rows, which need not be its
    // height, so height x pitch bytes could read past it.
    return job.device->write(prepared.fallbackOutput->data(), job.outputPixels,
                             prepared.fallbackOutput->size());
  }
  return true;
}

}  // namespace pluginroot
