// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_run.h"

#include "compute/device.h"
#include "compute/kernel.h"
#include "runner/noise/noise_kept_analysis.h"
#include "runner/noise/noise_run_parts.h"
#include "runner/noise/noise_steps.h"
#include "runner/noise/noise_tables.h"
#include "util/logger.h"

namespace mz {

// Renders one frame by stacking work on a single kernel queue, so most failures before the final
// execute are queueing failures. The front context of the window belongs to the rendered frame and
// carries the Light curve, the level tables and the smoothing; the others supply their frames to
// the edge, gradient and temporal steps. Tables are prepared and uploaded before any step is
// queued, and the analysis is kept only after the queue has succeeded.
MZFilterRunnerVideo::Result& MZFilterRunnerVideo::run(
    Result& out, const std::shared_ptr<parallelsdk::xDevice>& device, const InputData& input,
    const Result& previous, const std::vector<filter::FrameSource>& sources,
    const filter::FrameSource& output, const std::uint8_t* hostFlags) {
  const std::vector<filter::FrameSource> window =
      noiseFrameWindow(input.record.temporalMode, sources);
  // An empty window yields a default frame, which lets planning and the passthrough record be
  // built before the empty check further down.
  const filter::FrameSource current = window.empty() ? filter::FrameSource{} : window.front();
  const PreparedParams prepared =
      planNoiseLevels(input, current.desc.width, current.desc.height);
  const helper::ScopedDuration timing("[_L_D_[All Filter]");

  // The empty result has cacheUsable 0, so a next run seeded with it starts without a Light curve.
  if (hostFlags != nullptr && hostFlags[0] == 1) {
    out = ResultData{};
    return out;
  }

  const filter::PassthroughRecord<ResultData> passthrough{previous, device, output, current};
  const std::unique_ptr<parallelsdk::xKernel> kernel = device ? device->createKernel() : nullptr;
  if (!kernel) return runnerPassthrough(passthrough, out, "noise: no kernel queue on the device");

  NoiseContexts contexts;
  for (const filter::FrameSource& frame : window) {
    auto context = std::dynamic_pointer_cast<MZFilterRunner::Context>(frame.context);
    if (!context) return runnerPassthrough(passthrough, out, "noise: frame without a noise context");
    if (!bindFrames(*context, *device, frame, output)) {
      return runnerPassthrough(passthrough, out, "noise: frame cannot be bound and converted");
    }
    // Contexts stay parallel to the window: entry i belongs to frame i, which the conversion loop
    // relies on.
    contexts.push_back(std::move(context));
  }
  if (contexts.empty()) return runnerPassthrough(passthrough, out, "noise: no frame to render");
  MZFilterRunner::Context& context = *contexts.front();

  adoptLightCache(context, previous, prepared.record);

  if (!prepareNoiseTables(context, builtInNoiseProfile(), prepared.record)) {
    return runnerPassthrough(passthrough, out, "noise: level tables cannot be made");
  }
  if (!uploadNoiseTables(context)) {
    return runnerPassthrough(passthrough, out, "noise: context without level tables");
  }

  const NoiseRecord& record = prepared.record;
  // The smoothing step adds this to the pyramid level: with offset 1, level 0 uses table level 1.
  const std::int32_t offset = prepared.levelOffset;
  WindowAnalysis analysis(window, contexts, device, record, offset);
  for (std::size_t i = 0; i < contexts.size(); ++i) {
    if (analysis.conversions()[i] && !queueConversion(*contexts[i], *kernel, kConvertedLevels)) {
      return runnerPassthrough(passthrough, out, "noise: frame cannot be bound and converted");
    }
  }
  // Smoothing must come last: with White Balance on, it executes the queue midway to measure
  // colours from the coarser results.
  if (!noiseEdgeStep(contexts, analysis.edgeMaps(), kernel.get(), record, offset) ||
      !noiseTemporalMeanStep(contexts, kernel.get(), record, offset) ||
      !noiseGradientStep(contexts, analysis.orientations(), kernel.get(), record, offset) ||
      !noiseTemporalMedianStep(contexts, kernel.get(), record, offset) ||
      !noiseCombineSourcesStep(contexts, kernel.get(), record, offset) ||
      !noiseSmoothStep(context, kernel.get(), record, offset)) {
    return runnerPassthrough(passthrough, out, "noise: a step cannot be queued");
  }

  // A queue that did not run through leaves the output partly written: show the source
  // rather than report a half-processed frame as rendered.
  if (!kernel->execute()) {
    return runnerPassthrough(passthrough, out, "noise: the kernel queue failed");
  }
  analysis.keep();

  // Taken after smoothing, which has stored the current Light curve in the context.
  out = processedResult(context, record);
  return out;
}

}  // namespace mz
