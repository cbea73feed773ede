// Copyright Quorvane. All rights reserved.
// One output frame of the noise effect: a whole MZFilterRunnerVideo run, as the binding
// makes it for each frame, over 8-bit RGBA host frames on the CPU device with all cores
// (mode 0), with the effect's default parameters. Single frame (Temporal 0) and the 5-frame
// window, at HD and UHD; each run gets the previous run's result, as in a sequence render.
// Reported per frame (real time, the work runs on the device's worker threads) with the
// device's thread count.
#include <benchmark/benchmark.h>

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

void BM_NoiseRun(benchmark::State& state, std::int32_t width, std::int32_t height,
                 std::int32_t frames) {
  xCPUDevice::buildKernelMap();
  const std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
  const xImageDesc desc = test::bottomUpRgba8(width, height);
  test::NoiseRunFrames run = test::makeNoiseRunFrames(device, desc, frames, [&](std::int32_t i) {
    return noisyFrame(desc, static_cast<std::uint32_t>(i));
  });
  for (const filter::FrameSource& source : run.sources) {
    if (!source.context) {
      state.SkipWithError("the context cannot be allocated");
      return;
    }
  }
  const std::vector<filter::FrameSource>& sources = run.sources;
  const filter::FrameSource& output = run.output;
  InputData input = test::defaultNoiseInput(height);
  // Temporal 0 for one frame; above half strength for the 5-frame window.
  input.record.temporalStrength = frames == 1 ? 0 : 48;
  input.record.temporalMode = frames == 1 ? 0 : 2;

  MZFilterRunnerVideo::Result previous;
  for (auto _ : state) {
    MZFilterRunnerVideo runner;
    runner.run(runner.result, device, input, previous, sources, output, nullptr);
    if (runner.outcome() != filter::RunOutcome::processed) {
      state.SkipWithError("the run did not process the frame");
      return;
    }
    previous = runner.result;
  }
  state.counters["threads"] = device->threads();
}

BENCHMARK_CAPTURE(BM_NoiseRun, hd_single, 1920, 1080, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NoiseRun, hd_temporal5, 1920, 1080, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NoiseRun, uhd_single, 3840, 2160, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_NoiseRun, uhd_temporal5, 3840, 2160, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mz
