// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_processing.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "effects/grain/grain_manager.h"
#include "host/context_preparation.h"
#include "host/frame_processing.h"
#include "host/frame_statistics.h"
#include "runner/grain/hx_params.h"
#include "runner/grain/hx_run.h"
#include "util/logger.h"

namespace pluginroot {
namespace {

using filter::hx::HXContext;
using filter::hx::HXFilterRunner;

ResultSlot<filter::hx::ResultData>& previousResult() {
  static ResultSlot<filter::hx::ResultData> slot;
  return slot;
}

// The values a frame's statistics carry: the preview-off-on-export flag and the user's
// master saturation and hue.
std::vector<std::int32_t> statisticsValues(const vBase& binding, const hx::GrainRecord& record) {
  return {binding.previewOffOnExport ? 1 : 0, record.fields[hx::kFieldMasterSaturation],
          record.fields[hx::kFieldMasterHue]};
}

}  // namespace

std::shared_ptr<HXContext> createHXContext(const std::shared_ptr<parallelsdk::xDevice>& device,
                                           const parallelsdk::xImageDesc& sourceDesc,
                                           const parallelsdk::xImageDesc& outputDesc) {
  return makeAllocatedContext<HXContext>(device, sourceDesc, outputDesc);
}

bool processGrainFrame(const vBase& binding, const ProcessJob& job, const void* record) {
  // Held for the whole frame: the binding's finish waits for it.
  const hx::ManagerHold held = hx::lockGlobalManager();
  if (held.manager == nullptr) {
    helper::Logger::log("render failed: the binding is not started");
    return false;
  }
  const std::unique_ptr<FrameToRun> frame =
      prepareFrame(job, record, contextRecipe<HXContext>(createHXContext));
  if (!frame) return false;

  const auto& grainRecord = *static_cast<const hx::GrainRecord*>(record);
  // Held for the whole frame, so that a reload meanwhile cannot take the list away from the
  // run, which sees it only through a weak reference.
  const std::shared_ptr<const qv::util::CubeLutList> luts = held.manager->luts().list();
  HXFilterRunner runner;
  runner.input.params = filter::hx::blockOf(grainRecord);
  runner.input.lutList = luts;
  runner.sources = frame->sources;
  // The grain's clock counts frames in the host's own time units (a host in ticks gives
  // a tick count per frame), so every source carries the job's frame duration.
  for (filter::FrameSource& source : runner.sources) source.auxValue = job.auxValue;
  runner.output = frame->output;

  const std::optional<filter::hx::ResultData> previous = previousResult().copy();
  runner.run(runner.result, frame->device, runner.input, previous, runner.sources, runner.output,
             nullptr);
  previousResult().assign(runner.result);

  recordFrameStatistics(frameStatsHeader(job.outputDesc, *frame->device, job.memoryKind), {},
                        binding.collectStatistics ? statisticsValues(binding, grainRecord)
                                                  : std::vector<std::int32_t>{},
                        frame->start, {});
  return finishFrame(job, *frame, runner.outcome());
}

}  // namespace pluginroot
