// Copyright Quorvane. All rights reserved.
// Renders that reuse the analysis kept by earlier ones give the output each frame gets when
// rendered alone: a clip is rendered step by step with one set of contexts handed back by
// place in the window, as the binding hands them out, and every step's output must equal
// the same render on contexts that keep nothing. The steps go in order and out of order,
// change the parameters, the temporal mode and the render scale between frames, and change
// a frame's pixels while its time stays the same.
#include "runner/noise/noise_kept_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/frame_source.h"
#include "runner/noise/noise_run.h"
#include "support/noise_frame_pixels.h"

namespace mz {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImageDesc;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kClipFrames = 13;
constexpr std::size_t kMostSources = 7;
constexpr std::int64_t kFetchOffsets[kMostSources] = {0, -1, 1, -2, 2, -3, 3};

NoiseRecord graded() {
  NoiseRecord r;
  r.lumaFilter = 114;
  r.colorFilter = 114;
  r.sharpening = 20;
  r.light = 40;
  r.whiteBalance = 90;
  return r;
}

// One render of the clip: frame `time` with `sources` of its window (current frame first),
// in `temporalMode`, after `change` edited the clip or the input.
struct Step {
  std::int64_t time;
  std::int32_t temporalMode;
  std::size_t sources = kMostSources;
  std::function<void(std::vector<Bytes>&, InputData&)> change = {};
};

struct Case {
  const char* what;
  std::int32_t width;
  std::int32_t height;
  std::vector<Step> steps;
};

class NoiseKeptAnalysis : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xCPUDevice::buildKernelMap(); }

  using Contexts = std::vector<std::shared_ptr<MZFilterRunner::Context>>;

  Contexts contexts(const xImageDesc& desc, std::size_t count) const {
    Contexts made;
    for (std::size_t i = 0; i < count; ++i) {
      auto context = std::make_shared<MZFilterRunner::Context>();
      EXPECT_TRUE(context->allocate(device, desc, desc));
      made.push_back(std::move(context));
    }
    return made;
  }

  // The frame rendered with the contexts given, each source with the context of its place.
  Bytes render(std::vector<Bytes>& clip, const xImageDesc& desc, const Step& step,
               const InputData& input, const Contexts& held,
               const MZFilterRunner::Result& previous, MZFilterRunner::Result& result) const {
    std::vector<filter::FrameSource> sources;
    for (std::size_t i = 0; i < step.sources; ++i) {
      const std::int64_t time = step.time + kFetchOffsets[i];
      filter::FrameSource source;
      source.index = {desc.width, desc.height, 1, time};
      source.valid = 1;
      source.desc = desc;
      source.pixels = clip[std::size_t(time)].data();
      source.deviceMemory = 1;
      source.context = held[i];
      sources.push_back(source);
    }
    Bytes out(std::size_t(desc.pitch) * desc.height, 0x11);
    filter::FrameSource output;
    output.desc = desc;
    output.pixels = out.data();
    output.deviceMemory = 1;
    MZFilterRunnerVideo runner;
    runner.run(result, device, input, previous, sources, output, nullptr);
    EXPECT_EQ(runner.outcome(), filter::RunOutcome::processed);
    return out;
  }

  void check(const Case& c) {
    SCOPED_TRACE(c.what);
    const xImageDesc desc = test::bottomUpRgba8(c.width, c.height);
    std::vector<Bytes> clip;
    for (std::int32_t i = 0; i < kClipFrames; ++i) {
      clip.push_back(test::noisyRamp(desc, 7 + std::uint32_t(i)));
    }
    InputData input;
    input.record = graded();
    input.renderScale = {c.height, c.height};
    std::size_t sources = 0;
    for (const Step& step : c.steps) sources = std::max(sources, step.sources);
    const Contexts kept = contexts(desc, sources);
    const Contexts alone = contexts(desc, sources);
    MZFilterRunner::Result previous;
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
      const Step& step = c.steps[s];
      if (step.change) step.change(clip, input);
      input.record.temporalMode = step.temporalMode;
      input.record.temporalStrength = step.temporalMode == 0 ? 0 : 16 * step.temporalMode;
      MZFilterRunner::Result result;
      MZFilterRunner::Result ignored;
      const Bytes reusing = render(clip, desc, step, input, kept, previous, result);
      for (const auto& context : alone) context->keptAnalysis.reset();
      const Bytes analysingAll = render(clip, desc, step, input, alone, previous, ignored);
      EXPECT_TRUE(reusing == analysingAll) << "step " << s << ", frame " << step.time;
      previous = result;
    }
  }

  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(2);
};

std::vector<Step> inOrder(std::int32_t temporalMode, std::int64_t from, std::int64_t to) {
  std::vector<Step> steps;
  for (std::int64_t t = from; t <= to; ++t) steps.push_back({t, temporalMode});
  return steps;
}

TEST_F(NoiseKeptAnalysis, RendersInOrderAndOutOfOrderMatchRendersAlone) {
  const Case cases[] = {
      {"three frames in order", 48, 40, inOrder(1, 3, 8)},
      {"five frames in order", 48, 40, inOrder(2, 3, 8)},
      {"seven frames in order", 37, 21, inOrder(3, 3, 8)},
      {"five frames out of order, one frame twice", 48, 40,
       {{7, 2}, {3, 2}, {8, 2}, {4, 2}, {4, 2}, {5, 2}, {3, 2}}},
      {"five frames of three sources, in order", 48, 40,
       {{3, 2, 3}, {4, 2, 3}, {5, 2, 3}, {6, 2, 5}, {7, 2, 3}}},
      {"the temporal mode changes", 48, 40,
       {{3, 1}, {4, 2}, {5, 0}, {6, 1}, {7, 3}, {8, 2}, {9, 1}}},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(NoiseKeptAnalysis, ChangedSettingsMatchRendersAlone) {
  const auto set = [](std::int32_t NoiseRecord::*field, std::int32_t value) {
    return [field, value](std::vector<Bytes>&, InputData& input) { input.record.*field = value; };
  };
  const auto scale = [](std::int32_t render, std::int32_t source) {
    return [render, source](std::vector<Bytes>&, InputData& input) {
      input.renderScale = {render, source};
    };
  };
  const Case cases[] = {
      {"the thresholds change between frames", 48, 40,
       {{3, 2}, {4, 2}, {5, 2, kMostSources, set(&NoiseRecord::lumaLevel, 30)}, {6, 2},
        {7, 2, kMostSources, set(&NoiseRecord::colorLevel, -40)}, {8, 2}}},
      {"grading and blending change, the thresholds stay", 48, 40,
       {{3, 1}, {4, 1, kMostSources, set(&NoiseRecord::light, 0)},
        {5, 1, kMostSources, set(&NoiseRecord::lumaFilter, 60)},
        {6, 1, kMostSources, set(&NoiseRecord::previewMode, 1)}, {7, 1}}},
      {"the render scale changes the level offset", 48, 40,
       {{3, 2}, {4, 2, kMostSources, scale(20, 40)}, {5, 2}, {6, 2, kMostSources, scale(10, 40)},
        {7, 2, kMostSources, scale(40, 40)}, {8, 2}}},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(NoiseKeptAnalysis, PixelsChangedAtTheSameTimeMatchRendersAlone) {
  // Frame `time` gets other pixels in the same memory: its time, address and size stay.
  const auto repaint = [](std::int64_t time, std::size_t byte) {
    return [time, byte](std::vector<Bytes>& clip, InputData&) {
      Bytes& frame = clip[std::size_t(time)];
      frame[byte % frame.size()] ^= 0x40;
    };
  };
  const Case cases[] = {
      // Frame 6 was kept as a neighbour by the renders of 4 and 5; frame 5 as the current
      // frame and frame 4 as the previous one.
      {"the next frame, the current one and a previous one repainted", 48, 40,
       {{3, 2}, {4, 2}, {5, 2}, {6, 2, kMostSources, repaint(6, 0)},
        {7, 2, kMostSources, repaint(7, 4 * 48 * 20 + 2)}, {8, 2, kMostSources, repaint(6, 7679)},
        {9, 2}}},
      {"every frame repainted, in order", 48, 40,
       {{3, 1}, {4, 1, kMostSources, [](std::vector<Bytes>& clip, InputData&) {
                    for (Bytes& frame : clip) std::reverse(frame.begin(), frame.end());
                  }},
        {5, 1}}},
  };
  for (const Case& c : cases) check(c);
}

// From 1080 lines on the finest level is neither analysed nor smoothed: what is kept of
// the levels below the first analysed one must not matter either.
TEST_F(NoiseKeptAnalysis, FramesWithoutTheFinestLevelMatchRendersAlone) {
  check({"three frames of 1080 x 1080 in order", 1080, 1080, {{3, 1, 3}, {4, 1, 3}, {5, 1, 3}}});
}

}  // namespace
}  // namespace mz
