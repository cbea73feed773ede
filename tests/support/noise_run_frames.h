// Copyright Quorvane. All rights reserved.
// The frames of one noise run as the binding hands them to MZFilterRunnerVideo: bottom-up
// 8-bit RGBA host frames with a context each, the output frame, and the input record with
// the effect's defaults. Shared by the run's tests and its benchmark.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "compute/device.h"
#include "compute/image_desc.h"
#include "effects/noise/noise_binding.h"
#include "effects/noise/noise_processing.h"
#include "host/internal_data.h"
#include "runner/frame_source.h"
#include "runner/noise/noise_run_data.h"
#include "support/noise_frame_pixels.h"

namespace mz::test {

struct NoiseRunFrames {
  std::vector<std::vector<std::uint8_t>> pixels;
  std::vector<filter::FrameSource> sources;  // contexts null where they cannot be made
  std::vector<std::uint8_t> outputPixels;
  filter::FrameSource output;
};

// `frames` frames of `desc` whose bytes `fill` gives by frame number, each with a noise
// context made on `device`.
inline NoiseRunFrames makeNoiseRunFrames(
    const std::shared_ptr<parallelsdk::xDevice>& device, const parallelsdk::xImageDesc& desc,
    std::int32_t frames, const std::function<std::vector<std::uint8_t>(std::int32_t)>& fill) {
  NoiseRunFrames run;
  run.pixels.reserve(static_cast<std::size_t>(frames));
  for (std::int32_t i = 0; i < frames; ++i) {
    run.pixels.push_back(fill(i));
    filter::FrameSource source;
    source.index = {desc.width, desc.height, 1, i};
    source.valid = 1;
    source.desc = desc;
    source.pixels = run.pixels.back().data();
    source.deviceMemory = 1;
    source.context = pluginroot::makeNoiseContext(device, desc, desc);
    run.sources.push_back(source);
  }
  run.outputPixels.resize(std::size_t(desc.pitch) * desc.height);
  run.output.desc = desc;
  run.output.pixels = run.outputPixels.data();
  run.output.deviceMemory = 1;
  return run;
}

// The input of a full-scale render of `height` rows with the effect's default parameters,
// as the binding fills it.
inline InputData defaultNoiseInput(std::int32_t height) {
  pluginroot::mzBase binding;
  const std::unique_ptr<pluginroot::InternalData> data = binding.makeInternalData();
  InputData input;
  input.record = *static_cast<const NoiseRecord*>(data->record);
  input.record.firstAnalysedLevel = 1;
  input.record.levelPlanWeight = 128;
  input.renderScale = {height, height};
  return input;
}

}  // namespace mz::test
