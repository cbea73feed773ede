// Copyright Quorvane. All rights reserved.
// The profiled single-frame run: the frame's pyramid is completed first so that its noise
// can be measured, then the edge, orientation and smoothing steps run with level tables
// made from that profile instead of the built-in one.
#include <memory>

#include "compute/device.h"
#include "compute/kernel.h"
#include "runner/noise/noise_profile_estimate.h"
#include "runner/noise/noise_run.h"
#include "runner/noise/noise_run_parts.h"
#include "runner/noise/noise_steps.h"
#include "runner/noise/noise_tables.h"
#include "util/logger.h"

namespace mz {

MZFilterRunner::Result& MZFilterRunner::runProfiled(
    Result& out, const std::shared_ptr<parallelsdk::xDevice>& device, const InputData& input,
    const Result& previous, const filter::FrameSource& source, const filter::FrameSource& output,
    const std::uint8_t* hostFlags) {
  // One frame at full resolution: no level offset, and half the plan's share for the
  // finest level.
  NoiseRecord record = planNoiseLevels(input, source.desc.width, source.desc.height).record;
  record.spareD = 128 - (128 - record.levelPlanWeight) / 2;
  constexpr std::int32_t kLevelOffset = 0;
  const helper::ScopedDuration timing("[_L_D_[All Filter]");

  if (hostFlags != nullptr && hostFlags[0] == 1) {
    out = ResultData{};
    return out;
  }

  const filter::PassthroughRecord<ResultData> passthrough{previous, device, output, source};
  const std::unique_ptr<parallelsdk::xKernel> kernel = device ? device->createKernel() : nullptr;
  if (!kernel) return runnerPassthrough(passthrough, out, "noise: no kernel queue on the device");
  auto context = std::dynamic_pointer_cast<MZFilterRunner::Context>(source.context);
  if (!context) return runnerPassthrough(passthrough, out, "noise: frame without a noise context");
  if (!bindFrameAndConvert(*context, *kernel, source, output, kConvertedLevels)) {
    return runnerPassthrough(passthrough, out, "noise: frame cannot be bound and converted");
  }
  adoptLightCache(*context, previous, record);

  const NoiseProfile profile = previous && previous->profile
                                   ? *previous->profile
                                   : estimateNoiseProfile(*context, kernel.get());
  if (!prepareNoiseTables(*context, profile, record)) {
    return runnerPassthrough(passthrough, out, "noise: no usable noise profile");
  }
  if (!uploadNoiseTables(*context)) {
    return runnerPassthrough(passthrough, out, "noise: context without level tables");
  }

  const NoiseContexts contexts{context};
  if (!noiseEdgeStep(contexts, kernel.get(), record, kLevelOffset) ||
      !noiseGradientStep(contexts, kernel.get(), record, kLevelOffset) ||
      !noiseSmoothStep(*context, kernel.get(), record, kLevelOffset)) {
    return runnerPassthrough(passthrough, out, "noise: a step cannot be queued");
  }
  if (!kernel->execute()) {
    return runnerPassthrough(passthrough, out, "noise: the kernel queue failed");
  }

  out = processedResult(*context, record);
  out->profile = profile;
  return out;
}

}  // namespace mz
