// Copyright Quorvane. All rights reserved.
// A clip of the noise effect rendered in order: each iteration renders the next frame of an
// endless clip of distinct frames with its temporal window (t, t-1, t+1, t-2, t+2), on the
// plug-in's CPU device (half the cores), with the binding's way of handing out contexts: the
// same contexts every render, in window order. So whatever one render keeps for the next
// helps exactly as much as in a real render, and never by seeing the same frame twice:
// frame t shows the pixels of base frame t mod 16 at time t. Reported per frame, as wall
// time and as the CPU time of every thread of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/noise/noise_run.h"
#include "support/noise_run_frames.h"

namespace mz {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;

// The plug-in's CPU device mode: half the hardware threads.
constexpr std::int32_t kPluginDeviceMode = 2;
// Distinct pictures the clip cycles through; more than any window holds.
constexpr std::int32_t kBaseFrames = 16;

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The clip's pictures, the plug-in's contexts for one window and the output frame.
struct Clip {
  std::vector<std::vector<std::uint8_t>> pictures;
  std::vector<std::shared_ptr<filter::vContext>> contexts;
  std::vector<std::uint8_t> outputPixels;
  filter::FrameSource output;
};

Clip makeClip(const std::shared_ptr<xCPUDevice>& device, const xImageDesc& desc,
              std::int32_t frames) {
  Clip clip;
  for (std::int32_t i = 0; i < kBaseFrames; ++i) {
    clip.pictures.push_back(test::noisyRamp(desc, std::uint32_t(i)));
  }
  for (std::int32_t i = 0; i < frames; ++i) {
    clip.contexts.push_back(pluginroot::makeNoiseContext(device, desc, desc));
  }
  clip.outputPixels.resize(std::size_t(desc.pitch) * desc.height);
  clip.output.desc = desc;
  clip.output.pixels = clip.outputPixels.data();
  clip.output.deviceMemory = 1;
  return clip;
}

// The sources of frame `t` in the order the host adapter fetches them, each with the
// context of its place in the window.
std::vector<filter::FrameSource> windowAt(Clip& clip, const xImageDesc& desc, std::int64_t t) {
  constexpr std::int64_t kOffsets[] = {0, -1, 1, -2, 2};
  std::vector<filter::FrameSource> sources;
  for (std::size_t i = 0; i < clip.contexts.size(); ++i) {
    const std::int64_t time = t + kOffsets[i];
    filter::FrameSource source;
    source.index = {desc.width, desc.height, 1, time};
    source.valid = 1;
    source.desc = desc;
    source.pixels = clip.pictures[std::size_t(time % kBaseFrames)].data();
    source.deviceMemory = 1;
    source.context = clip.contexts[i];
    sources.push_back(source);
  }
  return sources;
}

void BM_NoiseSequence(benchmark::State& state, std::int32_t width, std::int32_t height,
                      std::int32_t frames) {
  xCPUDevice::buildKernelMap();
  const std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(kPluginDeviceMode);
  const xImageDesc desc = test::bottomUpRgba8(width, height);
  Clip clip = makeClip(device, desc, frames);
  for (const auto& context : clip.contexts) {
    if (!context) {
      state.SkipWithError("the context cannot be allocated");
      return;
    }
  }
  InputData input = test::defaultNoiseInput(height);
  // Half strength combines three frames, full strength five.
  input.record.temporalStrength = frames == 3 ? 32 : 64;
  input.record.temporalMode = frames == 3 ? 1 : 2;

  MZFilterRunnerVideo::Result previous;
  // Frames before t - 2 would not exist at the clip's start.
  std::int64_t t = 2;
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) {
    const std::vector<filter::FrameSource> sources = windowAt(clip, desc, t++);
    MZFilterRunnerVideo runner;
    runner.run(runner.result, device, input, previous, sources, clip.output, nullptr);
    if (runner.outcome() != filter::RunOutcome::processed) {
      state.SkipWithError("the run did not process the frame");
      return;
    }
    previous = runner.result;
  }
  state.counters["threads"] = device->threads();
  state.counters["cpu_ms"] = benchmark::Counter(
      (processCpuSeconds() - cpuBefore) * 1e3 / double(state.iterations()));
}

BENCHMARK_CAPTURE(BM_NoiseSequence, hd_temporal3, 1920, 1080, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_NoiseSequence, hd_temporal5, 1920, 1080, 5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace mz
