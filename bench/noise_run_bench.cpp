// Copyright Quorvane. All rights reserved.
// Output frames of the noise effect as the OpenFX plug-in renders a clip: a whole
// MZFilterRunnerVideo run per frame, as the binding makes it, over 8-bit RGBA host frames on
// the plug-in's CPU device (mode 2, half the usable cores), with the effect's default
// parameters but for Temporal. Single frame (Temporal 0), the default 3-frame window
// (Temporal 50) and the 5-frame window (Temporal 100), at HD and UHD.
//
// Each iteration renders the next frame of a clip whose every frame differs, with the
// window the host hands over (t, t-1, t+1, t-2, t+2) and the previous run's result, so
// whatever a render keeps from earlier frames helps exactly as much as in a real render and
// never by seeing the same frame twice. Making a frame is the host's work, not timed. At
// least two seconds of frames each, reported per frame: wall time (Time) and the process's
// CPU time over all its threads (CPU), with the device's thread count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "effects/noise/noise_params.h"
#include "runner/noise/noise_run.h"
#include "support/noise_run_frames.h"

namespace mz {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;

// The plug-in's CPU path renders on a device of this mode.
constexpr std::int32_t kPluginCpuMode = 2;

// Where each frame of the window sits in time relative to the rendered one, in the order
// the host hands the frames over.
constexpr std::int32_t kWindowOffsets[] = {0, -1, 1, -2, 2};

// A ramp with deterministic noise on it, different in every frame.
std::vector<std::uint8_t> noisyFrame(const xImageDesc& desc, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(std::size_t(desc.pitch) * desc.height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    const int ramp = 48 + static_cast<int>((i / 4) % std::size_t(desc.width)) * 160 / desc.width;
    bytes[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(ramp + int(state >> 28) - 8);
  }
  return bytes;
}

// The frames of the clip by time, each made when a render first needs it and dropped once
// no later render reads it.
class Clip {
 public:
  explicit Clip(const xImageDesc& desc) : _desc(desc) {}

  std::uint8_t* frame(std::int32_t time) {
    auto found = _frames.find(time);
    if (found == _frames.end()) {
      found = _frames.emplace(time, noisyFrame(_desc, static_cast<std::uint32_t>(time))).first;
    }
    return found->second.data();
  }

  void dropBefore(std::int32_t time) { _frames.erase(_frames.begin(), _frames.lower_bound(time)); }

 private:
  xImageDesc _desc;
  std::map<std::int32_t, std::vector<std::uint8_t>> _frames;
};

// Points the window's sources at the frames around `time`; each slot keeps its context, as
// the plug-in's context pool hands the same ones to every render of a sequence.
void moveWindow(std::vector<filter::FrameSource>& sources, Clip& clip, std::int32_t time) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const std::int32_t at = time + kWindowOffsets[i];
    sources[i].index.time = at;
    sources[i].pixels = clip.frame(at);
  }
  clip.dropBefore(time - 2);
}

void BM_NoiseRun(benchmark::State& state, std::int32_t width, std::int32_t height,
                 std::int32_t temporal) {
  xCPUDevice::buildKernelMap();
  const std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(kPluginCpuMode);
  const xImageDesc desc = test::bottomUpRgba8(width, height);
  InputData input = test::defaultNoiseInput(height);
  pluginroot::mapNoiseParam(pluginroot::kNoiseTemporal, &input.record, temporal);
  const std::int32_t frames = std::max(pluginroot::noiseTemporalFrameCount(&input.record), 1);

  Clip clip(desc);
  test::NoiseRunFrames run = test::makeNoiseRunFrames(
      device, desc, frames, [&](std::int32_t) { return std::vector<std::uint8_t>(); });
  for (const filter::FrameSource& source : run.sources) {
    if (!source.context) {
      state.SkipWithError("the context cannot be allocated");
      return;
    }
  }
  std::vector<filter::FrameSource>& sources = run.sources;

  MZFilterRunnerVideo::Result previous;
  std::int32_t time = 0;
  for (auto _ : state) {
    state.PauseTiming();
    moveWindow(sources, clip, time++);
    state.ResumeTiming();
    MZFilterRunnerVideo runner;
    runner.run(runner.result, device, input, previous, sources, run.output, nullptr);
    if (runner.outcome() != filter::RunOutcome::processed) {
      state.SkipWithError("the run did not process the frame");
      return;
    }
    previous = runner.result;
  }
  state.counters["threads"] = device->threads();
  state.counters["frames"] = frames;
}

void perFrame(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
}

BENCHMARK_CAPTURE(BM_NoiseRun, hd_single, 1920, 1080, 0)->Apply(perFrame);
BENCHMARK_CAPTURE(BM_NoiseRun, hd_temporal3, 1920, 1080, 50)->Apply(perFrame);
BENCHMARK_CAPTURE(BM_NoiseRun, hd_temporal5, 1920, 1080, 100)->Apply(perFrame);
BENCHMARK_CAPTURE(BM_NoiseRun, uhd_single, 3840, 2160, 0)->Apply(perFrame);
BENCHMARK_CAPTURE(BM_NoiseRun, uhd_temporal5, 3840, 2160, 100)->Apply(perFrame);

}  // namespace
}  // namespace mz
