// Copyright Quorvane. All rights reserved.
#include "effects/noise/noise_processing.h"

#include <optional>
#include <utility>

#include "compute/cpu_device.h"
#include "host/context_preparation.h"
#include "host/frame_processing.h"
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

ResultSlot<mz::ResultData>& previousResult() {
  // A function-local static is constructed on the first call, and C++ makes that initialization
  // thread-safe, so concurrent first renders share one slot.
  static ResultSlot<mz::ResultData> slot;
  return slot;
}

// Shared by acquireNoiseContexts, preProcess and processNoiseFrame, so contexts are made the same
// way whichever of them asks.
ContextRecipe noiseRecipe() { return contextRecipe<mz::MZFilterRunner::Context>(makeNoiseContext); }

// The record as the run gets it: the finest level kept out of the analysis and the finest
// level's strengths at full weight, until the run's level plan decides otherwise.
mz::InputData noiseInput(const vBase& binding, const mz::NoiseRecord& record,
                         const RenderExtents& extents) {
  mz::InputData input;
  // The record is copied so that the two overrides below stay private to this run. They must
  // follow the copy, which would otherwise overwrite them.
  input.record = record;
  input.record.firstAnalysedLevel = 1;
  input.record.levelPlanWeight = 128;
  input.renderScale = {extents.renderExtent, extents.sourceExtent};
  input.renderEngineHost = binding.renderEngineHost ? 1 : 0;
  input.previewOff = binding.previewOffOnExport ? 1 : 0;
  return input;
}

// The parameter values a frame was rendered with, in the order of kNoiseStatisticsKeys.
std::vector<std::int32_t> statisticsValues(const mz::InputData& input) {
  const mz::NoiseRecord& r = input.record;
  // Values pair with the keys by position: previewOff goes under the first key and previewOffset
  // under the last. Sizing the array from the keys makes an extra value a compile error, but a
  // missing one would silently become a trailing zero, so change both lists together.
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
  // Runs before the manager exists, so a render that finds a manager also finds the CPU kernels
  // registered.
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
  // The fifth argument selects the host's general overload, so this is not a recursive call.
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
  // A null record has to end the call here, because the record is dereferenced without a check
  // when the input is built.
  const std::unique_ptr<FrameToRun> frame = prepareFrame(job, record, noiseRecipe());
  if (!frame) return false;

  const std::unique_ptr<mz::MZFilterRunner> runner = makeRunner();
  if (!runner) return false;
  runner->input = noiseInput(binding, *static_cast<const mz::NoiseRecord*>(record), extents);
  runner->sources = frame->sources;
  runner->output = frame->output;

  // Works on a copy, so another render may replace the slot during this run without affecting it.
  // Frames rendered at the same time can therefore start from the same previous result, and the
  // last to finish decides what the next one sees. Empty until a first result is stored.
  const std::optional<mz::ResultData> previous = previousResult().copy();
  runner->run(runner->result, frame->device, runner->input, previous, runner->sources,
              runner->output, nullptr);
  previousResult().assign(runner->result);

  // With collectStatistics off the frame is still recorded, but with an empty value list. This
  // comes before finishFrame, so a failed write-back does not suppress the entry.
  recordFrameStatistics(frameStatsHeader(job.outputDesc, *frame->device, job.memoryKind), {},
                        binding.collectStatistics ? statisticsValues(runner->input)
                                                  : std::vector<std::int32_t>{},
                        frame->start, {});

  // The shared hold lasts until this returns, so a finish on another thread cannot drop the
  // manager during the write-back.
  return finishFrame(job, *frame, runner->outcome());
}

}  // namespace pluginroot
