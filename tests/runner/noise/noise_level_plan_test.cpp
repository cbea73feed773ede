// Copyright Quorvane. All rights reserved.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "runner/noise/noise_run.h"

namespace mz {
namespace {

// Frames told apart by their time, fetched as t, t-1, t+1, t-2, t+2, t-3, t+3.
std::vector<filter::FrameSource> fetched(std::size_t count) {
  // Seven entries match the widest window, mode 3, so count must not exceed 7; a larger one would
  // read past the array.
  constexpr std::int64_t kTimes[] = {0, -1, 1, -2, 2, -3, 3};
  std::vector<filter::FrameSource> sources(count);
  for (std::size_t i = 0; i < count; ++i) sources[i].index.time = kTimes[i];
  return sources;
}

TEST(NoiseFrameWindow, PicksTheFramesTheTemporalModeNeeds) {
  struct Case {
    std::int32_t mode;
    std::size_t sources;
    std::vector<std::int64_t> times;
  };
  // Whole pairs decide the window. Mode 2 with four sources has fetched t-2 but not t+2, so t-2 is
  // dropped and t-1 and t+1 each appear twice, keeping five entries. With two sources even t+1 is
  // absent, which leaves the current frame alone.
  for (const Case& c : std::to_array<Case>({
           {0, 3, {0}},
           {1, 3, {0, -1, 1}},
           {1, 2, {0}},  // clip start: the current frame alone
           {2, 5, {0, -1, 1, -2, 2}},
           {2, 3, {0, -1, -1, 1, 1}},
           {2, 4, {0, -1, -1, 1, 1}},
           {2, 2, {0}},
           {3, 7, {0, -1, 1, -2, 2, -3, 3}},
           {1, 0, {}},
       })) {
    std::vector<std::int64_t> times;
    for (const filter::FrameSource& f : noiseFrameWindow(c.mode, fetched(c.sources))) {
      times.push_back(f.index.time);
    }
    // Comparing whole vectors also checks the order and the repeated frames, not just which times
    // occur.
    EXPECT_EQ(times, c.times) << "mode " << c.mode << ", " << c.sources << " sources";
  }
}

TEST(NoiseLevelPlan, FromFrameSizeAndRenderScale) {
  struct Case {
    std::int32_t width, height;
    RenderScale scale;
    std::int32_t firstAnalysed, weight, offset;
  };
  // The offset counts whole halvings from source to render extent: 540 of 1080 gives 1, 540 of
  // 2160 gives 2, while 540 of 1000 falls short of a halving and gives 0.
  for (const Case& c : std::to_array<Case>({
           {1920, 1080, {1, 1}, 1, 0, 0},
           {1280, 720, {1, 1}, 0, 76, 0},
           {640, 360, {1, 1}, 0, 128, 0},
           {720, 480, {1, 1}, 0, 128, 0},
           {3840, 2160, {540, 1080}, 0, 128, 1},
           {3840, 2160, {540, 2160}, 0, 128, 2},
           {3840, 2160, {540, 1000}, 0, 128, 0},
           {3840, 2160, {0, 2160}, 1, 0, 0},  // no render extent: not a reduced render
       })) {
    InputData input;
    input.renderScale = c.scale;
    const PreparedParams p = planNoiseLevels(input, c.width, c.height);
    EXPECT_EQ(p.record.firstAnalysedLevel, c.firstAnalysed) << c.width << "x" << c.height;
    EXPECT_EQ(p.record.levelPlanWeight, c.weight) << c.width << "x" << c.height;
    EXPECT_EQ(p.levelOffset, c.offset) << c.scale.renderExtent << "/" << c.scale.sourceExtent;
    EXPECT_EQ(p.record.spareD, 128);
  }
}

TEST(NoiseLevelPlan, PreviewOffTurnsTheBeforeAfterViewOff) {
  InputData input;
  input.record.previewMode = 2;
  // Checked first with the flag unset, so that the later 0 can only come from previewOff.
  EXPECT_EQ(planNoiseLevels(input, 100, 100).record.previewMode, 2);
  input.previewOff = 1;
  EXPECT_EQ(planNoiseLevels(input, 100, 100).record.previewMode, 0);
}

}  // namespace
}  // namespace mz
