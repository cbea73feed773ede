// Copyright Quorvane. All rights reserved.
// The kernel calls of one noise run, counted by public name, on a CPU device whose queues
// note every call before they run it: what the run queues is what its steps promise, for
// the frame sizes that change the level plan and for a temporal window, and in a clip
// rendered in order what it leaves out because an earlier render kept it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/kernel.h"
#include "effects/noise/noise_binding.h"
#include "effects/noise/noise_processing.h"
#include "host/internal_data.h"
#include "runner/noise/noise_run.h"
#include "support/noise_run_frames.h"

namespace mz {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xDevice;
using parallelsdk::xImageDesc;
using parallelsdk::xKernel;
using CallCounts = std::map<std::string, int>;

// Hands each execution's calls, counted, to a queue of the CPU device.
class CountingKernel final : public xKernel {
 public:
  CountingKernel(std::weak_ptr<xDevice> self, std::shared_ptr<xCPUDevice> cpu, CallCounts& counts)
      : xKernel(std::move(self)), _cpu(std::move(cpu)), _counts(counts) {}

  bool verify(std::string_view internalName) const override {
    return xCPUDevice::_kernelMap.contains(std::string(internalName));
  }

  bool execute() override {
    const std::unique_ptr<xKernel> queue = _cpu->createKernel();
    for (const auto& [index, call] : takeCalls()) {
      ++_counts[call.publicName];
      parallelsdk::xKernelCall& forwarded = queue->call(call.publicName);
      forwarded.args = call.args;
      forwarded.rows = call.rows;
      forwarded.columns = call.columns;
    }
    const bool refused = takeRefusal();
    return queue->execute() && !refused;
  }

 private:
  std::shared_ptr<xCPUDevice> _cpu;
  CallCounts& _counts;
};

// A CPU device on all cores whose queues count their calls, since they were last cleared;
// its memory is the CPU device's host memory.
class CountingDevice final : public xDevice {
 public:
  bool isParallel() const override { return _cpu->isParallel(); }
  bool isHostMemory() const override { return true; }
  bool isValid() const override { return _cpu->isValid(); }
  std::unique_ptr<xKernel> createKernel() override {
    return std::make_unique<CountingKernel>(weak_from_this(), _cpu, counts);
  }
  std::unique_ptr<parallelsdk::xBuffer> wrapBuffer(void* pointer, std::uint64_t size) override {
    return _cpu->wrapBuffer(pointer, size);
  }
  std::unique_ptr<parallelsdk::xBuffer> wrapHostBuffer(void* pointer, std::uint64_t size,
                                                       bool flag) override {
    return _cpu->wrapHostBuffer(pointer, size, flag);
  }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(std::uint64_t size) override {
    return _cpu->createBuffer(size);
  }
  std::unique_ptr<parallelsdk::xBuffer> createBuffer(const void* source,
                                                     std::uint64_t size) override {
    return _cpu->createBuffer(source, size);
  }
  bool copy(void* destination, const void* source, std::uint64_t size) override {
    return _cpu->copy(destination, source, size);
  }
  bool read(const void* source, void* destination, std::uint64_t size) override {
    return _cpu->read(source, destination, size);
  }
  bool write(const void* source, void* destination, std::uint64_t size) override {
    return _cpu->write(source, destination, size);
  }

  CallCounts counts;

 private:
  std::shared_ptr<xCPUDevice> _cpu = std::make_shared<xCPUDevice>(0);
};

// The kernel calls of one run over `frames` frames of width x height with the effect's
// default parameters, as the binding hands them to the run.
CallCounts runCounts(std::int32_t width, std::int32_t height, std::int32_t frames) {
  auto device = std::make_shared<CountingDevice>();
  const xImageDesc desc = test::bottomUpRgba8(width, height);
  test::NoiseRunFrames run = test::makeNoiseRunFrames(device, desc, frames, [&](std::int32_t i) {
    std::vector<std::uint8_t> bytes(std::size_t(desc.pitch) * height);
    for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<std::uint8_t>(k * 7 + i * 13);
    return bytes;
  });
  for (const filter::FrameSource& source : run.sources) EXPECT_NE(source.context, nullptr);
  const std::vector<filter::FrameSource>& sources = run.sources;
  const filter::FrameSource& output = run.output;
  InputData input = test::defaultNoiseInput(height);
  input.record.temporalMode = frames == 1 ? 0 : 1;

  MZFilterRunnerVideo runner;
  runner.run(runner.result, device, input, std::nullopt, sources, output, nullptr);
  EXPECT_EQ(runner.outcome(), filter::RunOutcome::processed);
  return device->counts;
}

class NoiseRunTrace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xCPUDevice::buildKernelMap(); }
};

// Counts with the defaults (Luma and Color Filter 80, Sharpening 20, Light and White
// Balance 0, no preview), eight-level pyramids, N frames in the window, level offset b = 0
// (no reduced render) and the bypass word p (1 when the shorter side is at least 1080,
// else 0):
//   conversion        "process_YCC_from_RGBA8" once per frame: N;
//   reduction         levels 1..7 of every frame, all of which the analysis reads: 7 N;
//   edge step         per frame, levels 7 down to p: edgeDetector where the table level is
//                     above 1 (levels 2..7: 6), edgeDetectorFast on levels p..1 (2 - p),
//                     blurEdges twice on the first and once on the second: 12 + (2 - p);
//   gradient step     per frame, levels 7 down to p (none reaches table level 8):
//                     gradientTempBuffer and gradientCorrection, 8 - p each;
//   temporal steps    (N = 3 only) levels p..6: Mean3 on levels p..1 (2 - p), Mean3Color on
//                     levels 2..6 (5), Median3 on every level (7 - p); combineSources7 on
//                     levels 2..6 (5);
//   smoothing         smoothEdges on level 7 (copy only) and on levels 6..0, level 0 only
//                     without the bypass: 8 - p; two bicubic upscales (two stages each) on
//                     every level 6..0: 14 + 14; the Gaussian of the upscaled coarser result
//                     on levels 6..2 and the sharpening of level 1: 6 x (H, V_down, V_up);
//                     combineLevels into YCC on levels 6..1 (6) and into the host format on
//                     level 0 (1).
CallCounts expectedCounts(std::int32_t frames, std::int32_t p) {
  CallCounts counts{
      {"process_YCC_from_RGBA8", frames},
      {"process_scaleDown2Average2x_2YCC", 7 * frames},
      {"process_mz_edgeDetector", 6 * frames},
      {"process_mz_edgeDetectorFast", (2 - p) * frames},
      {"process_blurEdges", (12 + 2 - p) * frames},
      {"process_mz_gradientTempBuffer", (8 - p) * frames},
      {"process_mz_gradientCorrection", (8 - p) * frames},
      {"process_mz_smoothEdges", 8 - p},
      {"process_scaleUp2Bicubic_stage1", 14},
      {"process_scaleUp2Bicubic_stage2", 14},
      {"process_gaussianPixelYccY_H", 6},
      {"process_gaussianPixelYccY_V_down", 6},
      {"process_gaussianPixelYccY_V_up", 6},
      {"process_mz_combineLevels_YCC", 6},
      {"process_mz_combineLevels_RGBA8", 1},
  };
  if (frames == 3) {
    counts["process_combineEdgesMean3"] = 2 - p;
    counts["process_combineEdgesMean3Color"] = 5;
    counts["process_combineEdgesMedian3"] = 7 - p;
    counts["process_combineSources7"] = 5;
  }
  return counts;
}

TEST_F(NoiseRunTrace, EachRunQueuesTheCallsItsStepsPromise) {
  const struct {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t frames;
    std::int32_t bypass;
  } cases[] = {
      {"one HD frame skips the finest level", 1920, 1080, 1, 1},
      {"an HD window of three frames", 1920, 1080, 3, 1},
      {"one small frame analyses every level", 320, 240, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runCounts(c.width, c.height, c.frames), expectedCounts(c.frames, c.bypass));
  }
}

// The analysis calls of one frame of a window: its conversion and reduction, its edge maps
// and its orientation, as in expectedCounts.
// Frames of fewer than 1080 lines analyse every level (no bypass).
void removeAnalysis(CallCounts& counts, bool conversion, bool edges, bool orientation) {
  const auto remove = [&counts](const char* name, int calls) {
    if ((counts[name] -= calls) == 0) counts.erase(name);
  };
  if (conversion) {
    remove("process_YCC_from_RGBA8", 1);
    remove("process_scaleDown2Average2x_2YCC", 7);
  }
  if (edges) {
    remove("process_mz_edgeDetector", 6);
    remove("process_mz_edgeDetectorFast", 2);
    remove("process_blurEdges", 14);
  }
  if (orientation) {
    remove("process_mz_gradientTempBuffer", 8);
    remove("process_mz_gradientCorrection", 8);
  }
}

// A clip of 320 x 240 frames rendered in order with windows of three frames, each source
// with the context of its place, as the binding hands them out. From the third render on,
// the previous frame's whole analysis and the current frame's conversion and edge maps
// come from the renders before; only the next frame is new. Frames repainted at the same
// time, or thresholds changed, take that back.
TEST_F(NoiseRunTrace, RendersInOrderQueueTheAnalysisOfWhatIsNew) {
  constexpr std::int32_t kWidth = 320;
  constexpr std::int32_t kHeight = 240;
  constexpr std::int32_t kFrames = 9;
  auto device = std::make_shared<CountingDevice>();
  const xImageDesc desc = test::bottomUpRgba8(kWidth, kHeight);
  // Bytes in a pattern of their own for each frame.
  test::NoiseRunFrames clip = test::makeNoiseRunFrames(device, desc, kFrames, [&](std::int32_t i) {
    std::vector<std::uint8_t> bytes(std::size_t(desc.pitch) * kHeight, std::uint8_t(i));
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
      bytes[k] = static_cast<std::uint8_t>(k + i * 31);
    }
    return bytes;
  });
  InputData input = test::defaultNoiseInput(kHeight);
  input.record.temporalMode = 1;
  input.record.temporalStrength = 24;

  const auto render = [&](std::int32_t t) {
    std::vector<filter::FrameSource> sources;
    for (const std::int32_t offset : {0, -1, 1}) {
      filter::FrameSource source = clip.sources[std::size_t(t + offset)];
      source.context = clip.sources[std::size_t(1 + offset)].context;
      sources.push_back(source);
    }
    device->counts.clear();
    MZFilterRunnerVideo runner;
    runner.run(runner.result, device, input, std::nullopt, sources, clip.output, nullptr);
    EXPECT_EQ(runner.outcome(), filter::RunOutcome::processed);
    return device->counts;
  };
  const CallCounts all = expectedCounts(3, 0);
  // After a render that converted its current frame anew: that frame's analysis is not
  // kept, the next frame's is.
  CallCounts afterFresh = all;
  removeAnalysis(afterFresh, true, true, false);
  // The current frame, then the previous one.
  CallCounts steady = afterFresh;
  removeAnalysis(steady, true, true, true);
  // The current and the previous frame's conversions only.
  CallCounts converted = all;
  for (int frame = 0; frame < 2; ++frame) removeAnalysis(converted, true, false, false);

  EXPECT_EQ(render(1), all) << "the first render";
  EXPECT_EQ(render(2), afterFresh) << "the second render";
  EXPECT_EQ(render(3), steady) << "in order";
  EXPECT_EQ(render(4), steady) << "in order";
  clip.pixels[5][0] ^= 1;
  clip.pixels[4][100] ^= 1;
  EXPECT_EQ(render(5), all) << "the current and the previous frame repainted";
  EXPECT_EQ(render(6), afterFresh) << "after the repainted frames";
  input.record.lumaLevel = 40;
  EXPECT_EQ(render(7), converted) << "other thresholds";
}

}  // namespace
}  // namespace mz
