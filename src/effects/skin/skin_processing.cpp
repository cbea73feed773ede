// Copyright Quorvane. All rights reserved.
#include "effects/skin/skin_processing.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effects/skin/skin_manager.h"
#include "effects/skin/skin_params.h"
#include "effects/skin/skin_statistics.h"
#include "host/context_preparation.h"
#include "host/frame_processing.h"
#include "host/frame_statistics.h"
#include "runner/runner.h"
#include "util/logger.h"

namespace pluginroot {
namespace {

using helper::Logger;
using parallelsdk::xDevice;
using parallelsdk::xImageDesc;

// Puts the caches of `from` into `into`.
void carryCaches(vl::ResultData& into, const vl::ResultData& from) {
  // Only the three caches change; the rest of the target stays. A source without caches clears
  // those of the target, which is how setupCaches(false) switches them off.
  into.bodyCache = from.bodyCache;
  into.featCache = from.featCache;
  into.faceCache = from.faceCache;
}

vl::InputData skinInput(const vBase& binding, const vl::SkinParameterRecord& record,
                        const RenderExtents& extents,
                        const std::shared_ptr<model::ModelRunner>& models) {
  vl::InputData input;
  input.params = record;
  // The shared pointer keeps the models alive for as long as this input exists.
  input.modelRunner = models;
  input.renderHeight = extents.renderExtent;
  input.sourceHeight = extents.sourceExtent;
  input.renderOnlyHost = binding.renderEngineHost ? 1 : 0;
  input.previewOffOnExport = binding.previewOffOnExport ? 1 : 0;
  return input;
}

// Logs `text` when `manager` has not logged it since its start.
void logOnce(vl::priv::GlobalManager& manager, const std::string& text) {
  // The whole text is the key, so a message that differs from frame to frame would be logged every
  // time.
  if (manager.firstReport(text)) Logger::log(text);
}

// Without models the frame shows its source. A source that cannot reach the output is a
// failure: the host's output would otherwise pass for a rendered frame.
filter::RunOutcome showSourceWithoutModels(vl::priv::GlobalManager& manager,
                                           const FrameToRun& frame) {
  // Asking for the failure joins the loader thread, which models() has already done by the time
  // this runs, so there is no second wait.
  logOnce(manager, "skin models not loaded (" + manager.loadingFailure() +
                       "), frames pass through");
  const std::string_view problem =
      filter::copySourceToOutput(frame.device, frame.sources.front(), frame.output);
  if (problem.empty()) return filter::RunOutcome::passedThrough;
  // The problem is part of the text, so each different problem gets one line per start.
  logOnce(manager, fmt::format("skin source not passed through: {}", problem));
  return filter::RunOutcome::failed;
}

}  // namespace

std::optional<vl::ResultData> ResultHolder::take() const {
  std::lock_guard lock(_inner);
  // The copy is made before the lock is released, so a store on another thread cannot change it
  // halfway.
  return _held;
}

void ResultHolder::store(const std::optional<vl::ResultData>& result) {
  std::lock_guard lock(_inner);
  // The caches are the holder's own: those the run's copy carried may have been purged or
  // switched off since the run took it.
  vl::ResultData next = result.value_or(vl::ResultData{});
  // With something held, the new state takes over its caches, even when the run gave no result.
  // With nothing held yet, a real result is kept with the caches it brought, and an empty one
  // leaves the holder empty so that take() still returns nothing.
  if (_held) {
    carryCaches(next, *_held);
  } else if (!result) {
    return;
  }
  _held = std::move(next);
}

void ResultHolder::setupCaches(bool memoryCache) {
  // The outer lock comes first and the inner one only after the new caches are built, so renders
  // wait for the swap and not for the construction. Keep this order wherever both are taken.
  std::lock_guard outer(_outer);
  vl::ResultData caches;
  if (memoryCache) {
    caches.bodyCache = filter::makeBodyCache();
    caches.faceCache = filter::makeFaceCache();
    caches.featCache = filter::makeFeatCache();
  }
  std::lock_guard inner(_inner);
  // Before the first run there is no result to carry the caches, so an empty one is made. From
  // then on take() returns a value even though nothing has been rendered.
  if (!_held) _held.emplace();
  carryCaches(*_held, caches);
}

ResultHolder& resultHolder() {
  // A function-local static is constructed on the first call, and the language guarantees that
  // concurrent first calls construct it once.
  static ResultHolder holder;
  return holder;
}

std::shared_ptr<vl::FrameContext> makeFrameContext(const std::shared_ptr<xDevice>& device,
                                                   const xImageDesc& sourceDesc,
                                                   const xImageDesc& outputDesc) {
  return makeAllocatedContext<vl::FrameContext>(device, sourceDesc, outputDesc);
}

std::shared_ptr<vl::RunContext> makeRunContext(const std::shared_ptr<xDevice>& device,
                                               const xImageDesc& sourceDesc,
                                               const xImageDesc& outputDesc) {
  return makeAllocatedContext<vl::RunContext>(device, sourceDesc, outputDesc);
}

// Works in a fixed order: hold the manager, prepare the frame, make the runner, wait for the
// models, run, store the result, record statistics, finish. Failures before the models are asked
// for return false directly; from there on every path ends in finishFrame, which turns the outcome
// into the return value.
bool processSkinFrame(const vBase& binding, const ProcessJob& job, const RenderExtents& extents,
                      const void* record, const SkinRunnerMaker& makeRunner) {
  // Held for the whole frame: the binding's finish waits for it.
  const vl::priv::ManagerHold held = vl::priv::lockGlobalManager();
  if (held.manager == nullptr) {
    Logger::log("render failed: the binding is not started");
    return false;
  }
  // The record is dereferenced further down without another check, so a null record has to end
  // here without a frame.
  const std::unique_ptr<FrameToRun> frame =
      prepareFrame(job, record, contextRecipe<vl::FrameContext>(makeFrameContext),
                   contextRecipe<vl::RunContext>(makeRunContext));
  if (!frame) return false;
  const std::unique_ptr<vl::VLFilterRunner> runner = makeRunner();
  if (!runner) return false;

  // The first render waits here for the loader thread.
  const std::shared_ptr<model::ModelRunner> models = held.manager->models();
  if (!models) return finishFrame(job, *frame, showSourceWithoutModels(*held.manager, *frame));

  // The untyped record must point to a SkinParameterRecord; the cast cannot verify it.
  runner->input = skinInput(binding, *static_cast<const vl::SkinParameterRecord*>(record), extents,
                            models);
  runner->sources = frame->sources;
  runner->output = frame->output;
  // Working on a copy keeps the holder unlocked during the run. Renders that overlap may start
  // from the same previous result, and the last one to store determines what the next one sees.
  const std::optional<vl::ResultData> previous = resultHolder().take();
  runner->run(runner->result, frame->device, runner->input, previous, runner->sources,
              runner->output, nullptr);
  resultHolder().store(runner->result);

  // Stays empty when the binding does not collect statistics; the detection entries are recorded
  // either way.
  std::vector<std::int32_t> values;
  if (binding.collectStatistics) {
    // A run without a result counts as zero faces.
    const auto faces = static_cast<std::int32_t>(runner->result ? runner->result->faces.faces.size() : 0);
    values = skinStatisticsValues(runner->input.params, runner->input.previewOffOnExport, faces);
  }
  recordFrameStatistics(frameStatsHeader(job.outputDesc, *frame->device, job.memoryKind),
                        buildDetectionEntries(runner->result), values, frame->start,
                        formatDetectionEntries);
  return finishFrame(job, *frame, runner->outcome());
}

}  // namespace pluginroot
