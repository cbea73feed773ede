// Copyright Quorvane. All rights reserved.
// The skin run's decisions that need no model: the window size, where a frame lies in the
// models' letterboxed inputs (none when the bars leave no picture), the tracked face boxes
// in frame pixels, and the runs that end before any detection: a stop request, no frames,
// frames too small for the pyramid or without contexts, and the passthrough into an output
// of another geometry or format.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/skin/vl_filter_runner.h"
#include "runner/queue_recording.h"
#include "skin_run_frames.h"

namespace vl {
namespace {

using filter::RunOutcome;
using parallelsdk::xCPUDevice;
using parallelsdk::xDevice;

TEST(SkinRunWindow, FramesPerStability) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases{{0, 1}, {1, 3}, {2, 5}};
  for (const auto& [stability, frames] : cases) EXPECT_EQ(windowFrameCount(stability), frames) << stability;
}

// A window frame of source `instance`, `width` wide, at `time` with frames `duration` apart.
filter::FrameSource windowFrame(std::int64_t time, std::int64_t duration = 10, std::int32_t width = 1920,
                                std::int64_t instance = 7, std::uint8_t valid = 1) {
  filter::FrameSource f;
  f.index = {width, 1080, instance, time};
  f.valid = valid;
  f.auxValue = duration;
  return f;
}

TEST(SkinRunWindow, FramesTheFaceModelSees) {
  using Frames = std::vector<filter::FrameSource>;
  using Want = std::vector<DetectedFrame>;
  struct Case {
    const char* name;
    Frames window;
    std::int32_t windowCount;
    Want want;
  };
  // Times t, t-1, t+1, t-2, t+2 at 10 units a frame, current time 100.
  const Frames five{windowFrame(100), windowFrame(90), windowFrame(110), windowFrame(80),
                    windowFrame(120)};
  Frames offGrid = five;
  offGrid[1] = windowFrame(95);
  Frames clamped = five;  // fetched at the clip's start: t-1 and t-2 repeat the current time
  clamped[1] = windowFrame(100);
  clamped[3] = windowFrame(100);
  Frames otherSource = five;
  otherSource[1] = windowFrame(90, 10, 1920, 8);
  otherSource[2] = windowFrame(110, 10, 1280);
  Frames notFrames = five;
  notFrames[2].valid = 0;
  Frames noDuration = five;
  noDuration[0].auxValue = 0;
  const std::vector<Case> cases{
      {"enhanced", five, 5, {{0, 0}, {1, -1}, {2, 1}}},
      {"normal", Frames(five.begin(), five.begin() + 3), 3, {{0, 0}}},
      {"fast", {five[0]}, 1, {{0, 0}}},
      {"enhanced, three sources only", Frames(five.begin(), five.begin() + 3), 5,
       {{0, 0}, {1, -1}, {2, 1}}},
      {"a neighbour between frames", offGrid, 5, {{0, 0}, {2, 1}}},
      {"neighbours at the current time", clamped, 5, {{0, 0}, {2, 1}}},
      {"another source or size", otherSource, 5, {{0, 0}}},
      {"a neighbour that is not a frame", notFrames, 5, {{0, 0}, {1, -1}}},
      {"no frame duration", noDuration, 5, {{0, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(faceDetectionFrames(c.window, c.windowCount), c.want) << c.name;
}

// The letterbox of a w x h frame in a W x H input, written out: left = max(0, (W - H w / h) /
// 2), top = max(0, (H - W h / w) / 2) with integer quotients.
Letterbox expectedBox(std::int32_t w, std::int32_t h, std::int32_t W, std::int32_t H) {
  const std::int32_t left = std::max(0, (W - H * w / h) / 2);
  const std::int32_t top = std::max(0, (H - W * h / w) / 2);
  return {left, top, W - 2 * left, H - 2 * top};
}

TEST(SkinRunGeometry, VariantsAndLetterboxes) {
  struct Case {
    std::int32_t w, h, variant, modelW, modelH;
  };
  const std::vector<Case> cases{
      {1920, 1080, 1, 512, 288}, {1080, 1920, 2, 288, 512}, {1000, 1000, 0, 512, 512},
      {640, 480, 0, 512, 512},   {1280, 240, 1, 512, 288},  {240, 1200, 2, 288, 512}};
  for (const Case& c : cases) {
    const std::optional<RunGeometry> g = runGeometry(c.w, c.h);
    ASSERT_TRUE(g.has_value()) << c.w << "x" << c.h;
    EXPECT_EQ(g->humanVariant, c.variant) << c.w << "x" << c.h;
    EXPECT_EQ((std::array{g->labelMap.width, g->labelMap.height}), (std::array{c.modelW, c.modelH}));
    const Letterbox person = expectedBox(c.w, c.h, c.modelW, c.modelH);
    EXPECT_EQ(g->personPads.left, person.left) << c.w << "x" << c.h;
    EXPECT_EQ(g->personPads.top, person.top) << c.w << "x" << c.h;
    EXPECT_EQ(g->face, expectedBox(c.w, c.h, 640, 480)) << c.w << "x" << c.h;
  }
  // Full HD: no bars in the 512 x 288 person input, 60 rows above and below in the face input.
  const RunGeometry hd = *runGeometry(1920, 1080);
  EXPECT_EQ((std::array{hd.personPads.left, hd.personPads.top}), (std::array{0, 0}));
  EXPECT_EQ(hd.face, (Letterbox{0, 60, 640, 360}));
}

TEST(SkinRunGeometry, NoPictureInsideTheBars) {
  const std::vector<std::pair<std::int32_t, std::int32_t>> cases{
      {4, 8000}, {8000, 4}, {1, 600}, {200000, 240}, {0, 1080}, {1920, 0}};
  for (const auto& [w, h] : cases) EXPECT_FALSE(runGeometry(w, h).has_value()) << w << "x" << h;
}

TEST(SkinRunFaceBoxes, InFramePixels) {
  struct Case {
    model::Rect box;
    Letterbox face;
    std::int32_t w, h;
    model::Rect want;
  };
  const Letterbox same{0, 0, 640, 480};   // a 640 x 480 frame fills the face input
  const Letterbox hd{0, 60, 640, 360};    // 1920 x 1080, three frame pixels per input pixel
  const std::vector<Case> cases{
      // 100 wide, 160 high: 30 pixels added on each side.
      {{200, 100, 300, 260}, same, 640, 480, {170, 100, 330, 260}},
      // 160 wide, 100 high: kept.
      {{200, 100, 360, 200}, same, 640, 480, {200, 100, 360, 200}},
      // Widened against the frame's left and right edges.
      {{10, 100, 110, 260}, same, 640, 480, {0, 100, 140, 260}},
      {{560, 100, 620, 300}, same, 640, 480, {490, 100, 639, 300}},
      // Scaled out of the letterbox, rows in the bars clamped into the frame.
      {{320, 240, 352, 264}, hd, 1920, 1080, {960, 540, 1056, 612}},
      {{320, 30, 400, 100}, hd, 1920, 1080, {960, 0, 1200, 120}},
      {{600, 400, 700, 470}, hd, 1920, 1080, {1800, 1020, 1919, 1079}},
  };
  for (const Case& c : cases) {
    const model::Rect got = faceBoxInFrame(c.box, c.face, c.w, c.h);
    EXPECT_EQ(got, c.want) << c.box.x0 << "," << c.box.y0 << " -> " << got.x0 << "," << got.y0
                           << "," << got.x1 << "," << got.y1;
  }
}

// A patterned frame: every byte differs from the output's marker.
test::HostFrame patterned(std::int32_t w, std::int32_t h, std::int32_t format = parallelsdk::kFormatRGBA) {
  test::HostFrame f = test::hostFrame(w, h, format);
  for (std::size_t i = 0; i < f.bytes.size(); ++i) f.bytes[i] = std::uint8_t((i * 7 + i / 977) % 200);
  return f;
}

// A previous result that a passthrough must hand on unchanged.
std::optional<ResultData> previousResult() {
  ResultData r;
  r.faces.faces.push_back({1, {10, 20, 30, 40}, 0.9f});
  r.faceMilliseconds = 17;
  r.faceCache = filter::makeFaceCache();
  return r;
}

class SkinRunEarlyEnds : public testing::Test {
 protected:
  VLFilterRunner::Result render(test::SkinRunFrames& f, const std::optional<ResultData>& previous,
                                const std::uint8_t* flags = nullptr) {
    VLFilterRunner::Result out;
    runner.run(out, f.device, input, previous, {f.sourceFrame()}, f.outputFrame(), flags);
    return out;
  }

  std::shared_ptr<xDevice> device = std::make_shared<xCPUDevice>(2);
  InputData input;
  VLFilterRunner runner;
};

TEST_F(SkinRunEarlyEnds, StopRequestLeavesTheOutput) {
  test::SkinRunFrames f(device, patterned(320, 240), false);
  const std::uint8_t stop = 1;
  const VLFilterRunner::Result out = render(f, previousResult(), &stop);
  ASSERT_TRUE(out.has_value());
  EXPECT_TRUE(out->faces.faces.empty());
  EXPECT_EQ(out->faceCache, nullptr);
  EXPECT_EQ(f.output.bytes, test::hostFrame(320, 240).bytes);
}

TEST_F(SkinRunEarlyEnds, NoFramesRepeatsThePreviousResult) {
  const std::optional<ResultData> previous = previousResult();
  for (const bool engaged : {true, false}) {
    VLFilterRunner::Result out = ResultData{};
    test::HostFrame o = test::hostFrame(320, 240);
    filter::FrameSource output;
    output.desc = o.desc;
    output.pixels = o.bytes.data();
    runner.run(out, device, input, engaged ? previous : std::nullopt, {}, output, nullptr);
    ASSERT_EQ(out.has_value(), engaged);
    if (engaged) {
      EXPECT_EQ(out->faceMilliseconds, 17);
    }
  }
}

// Frames the pyramid cannot serve, and a frame without its contexts, reach the output
// unchanged and repeat the previous result.
TEST_F(SkinRunEarlyEnds, PassesFramesThrough) {
  struct Case {
    std::int32_t w, h;
    bool contexts;
    bool runContext;
  };
  // 320 x 200: below 240 rows; 190 x 320: three levels; 320 x 240: no contexts attached, or
  // its frame converted but no run context to render into.
  const std::vector<Case> cases{
      {320, 200, true, true}, {190, 320, true, true}, {320, 240, false, false}, {320, 240, true, false}};
  const std::optional<ResultData> previous = previousResult();
  for (const Case& c : cases) {
    test::SkinRunFrames f(device, patterned(c.w, c.h), c.contexts);
    EXPECT_EQ(f.allocated, c.contexts);
    if (!c.runContext) f.run.reset();
    const VLFilterRunner::Result out = render(f, previous);
    EXPECT_EQ(runner.outcome(), RunOutcome::passedThrough) << c.w << "x" << c.h;
    EXPECT_EQ(f.output.bytes, f.source.bytes) << c.w << "x" << c.h;
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->faceMilliseconds, 17);
    EXPECT_EQ(out->faceCache, previous->faceCache);
    EXPECT_EQ(out->faces.faces.size(), 1u);
  }
}

// The passthrough into an output that does not match the frame: a row pitch of its own is
// copied row by row; another size or format is refused, the output left as it was and the
// run reported as failed, never a raw copy of mismatched bytes.
TEST_F(SkinRunEarlyEnds, PassthroughIntoAnotherOutput) {
  struct Case {
    const char* name;
    std::int32_t w, h, pitch, format;
    RunOutcome outcome;
  };
  const std::int32_t rgba = parallelsdk::kFormatRGBA;
  const std::vector<Case> cases{
      {"wider pitch", 320, 200, 320 * 4 + 64, rgba, RunOutcome::passedThrough},
      {"same bytes, other size", 640, 100, 640 * 4, rgba, RunOutcome::failed},
      {"other height", 320, 201, 320 * 4, rgba, RunOutcome::failed},
      {"other format", 320, 200, 320 * 4, parallelsdk::kFormatBGRA, RunOutcome::failed},
  };
  for (const Case& c : cases) {
    test::SkinRunFrames f(device, patterned(320, 200), false);
    f.output.desc = filter::test::hostDesc(c.w, c.h, 4, c.format);
    f.output.desc.pitch = c.pitch;
    f.output.bytes.assign(std::size_t(c.pitch) * c.h, test::kUnwrittenOutput);
    render(f, previousResult());
    EXPECT_EQ(runner.outcome(), c.outcome) << c.name;
    if (c.outcome == RunOutcome::failed) {
      EXPECT_EQ(f.output.bytes, std::vector<std::uint8_t>(f.output.bytes.size(), test::kUnwrittenOutput))
          << c.name;
      continue;
    }
    for (std::int32_t y = 0; y < 200; ++y) {
      const auto* row = f.output.bytes.data() + std::size_t(y) * c.pitch;
      const auto* src = f.source.bytes.data() + std::size_t(y) * 320 * 4;
      ASSERT_TRUE(std::equal(src, src + 320 * 4, row)) << c.name << " row " << y;
      ASSERT_TRUE(std::all_of(row + 320 * 4, row + c.pitch,
                              [](std::uint8_t b) { return b == test::kUnwrittenOutput; }))
          << c.name << " row " << y;
    }
  }
}

}  // namespace
}  // namespace vl
