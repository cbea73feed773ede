// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_analysis_steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "runner/frame_source.h"
#include "runner/noise/noise_steps.h"
#include "runner/noise/queued_calls.h"
#include "support/assertion_capture.h"

namespace mz {
namespace {

using namespace parallelsdk;
using test::CallTrace;
using test::QueueOnlyKernel;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

xImageDesc rgba8(std::int32_t width, std::int32_t height) {
  return test::hostDesc(width, height, 4, kFormatRGBA);
}

// A 40 x 30 frame: pyramid levels 40x30, 20x16, 10x9, 5x5, 3x3, 2x2, 1x2, 1x2.
class NoiseAnalysisSteps : public ::testing::Test {
 protected:
  NoiseContexts window(std::size_t frames) const {
    NoiseContexts contexts;
    for (std::size_t i = 0; i < frames; ++i) {
      auto context = std::make_shared<MZFilterRunner::Context>();
      EXPECT_TRUE(context->allocate(device, rgba8(40, 30), rgba8(40, 30)));
      contexts.push_back(std::move(context));
    }
    return contexts;
  }

  static NoiseRecord plan(std::int32_t bypass) {
    NoiseRecord record;
    record.firstAnalysedLevel = bypass;
    return record;
  }

  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  QueueOnlyKernel kernel{device};
};

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The pyramid level in an image name such as "f1.in3".
std::string levelOf(const std::string& image) {
  return image.substr(image.find_last_not_of("0123456789") + 1);
}

// Per detection of frame `frame` ("f1."): its level, D (full) or F (luma-only) detector,
// its settings and one B per blur pass that follows it, e.g. "7D{7,1,0,1}BB".
std::string edgeSummary(const std::vector<std::string>& lines, const std::string& frame) {
  std::string out;
  bool ofFrame = false;
  for (const std::string& line : lines) {
    const std::vector<std::string> w = words(line);
    if (w[0] == "process_blurEdges") {
      if (ofFrame) out += "B";
      continue;
    }
    ofFrame = w[1].rfind(frame, 0) == 0;
    if (!ofFrame) continue;
    const char* kind = w[0] == "process_mz_edgeDetectorFast" ? "F"
                       : w[0] == "process_mz_edgeDetector"   ? "D"
                                                             : "?";
    out += (out.empty() ? "" : " ") + levelOf(w[1]) + kind + w[5];
  }
  return out;
}

// Per orientation of frame `frame`: its level and settings, e.g. "3{3,1}"; a "?" marks a
// gradient call not followed by its correction with the same settings.
std::string gradientSummary(const std::vector<std::string>& lines, const std::string& frame) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> w = words(lines[i]);
    if (w[0] != "process_mz_gradientTempBuffer" || w[1].rfind(frame, 0) != 0) continue;
    const bool corrected = i + 1 < lines.size() &&
                           words(lines[i + 1])[0] == "process_mz_gradientCorrection" &&
                           words(lines[i + 1])[3] == w[4];
    out += (out.empty() ? "" : " ") + levelOf(w[1]) + w[4] + (corrected ? "" : "?");
  }
  return out;
}

TEST_F(NoiseAnalysisSteps, EdgeStepQueuesEveryLevelOfAOneFrameWindow) {
  const NoiseContexts contexts = window(1);
  ASSERT_TRUE(noiseEdgeStep(contexts, &kernel, plan(0), 0));
  const std::vector<std::string> expected = {
      "process_mz_edgeDetector f0.in7 >f0.edge7 >f0.temp1@edge7 f0.edgeTable {7,1,0,1} 2x1",
      "process_blurEdges f0.edge7 >f0.temp1@edge7 2x1",
      "process_blurEdges f0.temp1@edge7 >f0.edge7 2x1",
      "process_mz_edgeDetector f0.in6 >f0.edge6 >f0.temp1@edge6 f0.edgeTable {6,1,1,1} 2x1",
      "process_blurEdges f0.edge6 >f0.temp1@edge6 2x1",
      "process_blurEdges f0.temp1@edge6 >f0.edge6 2x1",
      "process_mz_edgeDetector f0.in5 >f0.edge5 >f0.temp1@edge5 f0.edgeTable {5,1,1,1} 2x2",
      "process_blurEdges f0.edge5 >f0.temp1@edge5 2x2",
      "process_blurEdges f0.temp1@edge5 >f0.edge5 2x2",
      "process_mz_edgeDetector f0.in4 >f0.edge4 >f0.temp1@edge4 f0.edgeTable {4,1,1,1} 3x3",
      "process_blurEdges f0.edge4 >f0.temp1@edge4 3x3",
      "process_blurEdges f0.temp1@edge4 >f0.edge4 3x3",
      "process_mz_edgeDetector f0.in3 >f0.edge3 >f0.temp1@edge3 f0.edgeTable {3,1,1,1} 5x5",
      "process_blurEdges f0.edge3 >f0.temp1@edge3 5x5",
      "process_blurEdges f0.temp1@edge3 >f0.edge3 5x5",
      "process_mz_edgeDetector f0.in2 >f0.edge2 >f0.temp1@edge2 f0.edgeTable {2,1,1,1} 9x10",
      "process_blurEdges f0.edge2 >f0.temp1@edge2 9x10",
      "process_blurEdges f0.temp1@edge2 >f0.edge2 9x10",
      "process_mz_edgeDetectorFast f0.in1 >f0.edge1 >f0.temp1@edge1 f0.edgeTable {1,1,1,0} 16x20",
      "process_blurEdges f0.temp1@edge1 >f0.edge1 16x20",
      "process_mz_edgeDetectorFast f0.in0 >f0.edge0 >f0.temp1@edge0 f0.edgeTable {0,1,1,0} 30x40",
      "process_blurEdges f0.temp1@edge0 >f0.edge0 30x40",
  };
  EXPECT_THAT(CallTrace(contexts, device).lines(kernel), ElementsAreArray(expected));
}

TEST_F(NoiseAnalysisSteps, GradientStepOrientsEveryLevelOfAOneFrameWindow) {
  const NoiseContexts contexts = window(1);
  ASSERT_TRUE(noiseGradientStep(contexts, &kernel, plan(0), 0));
  std::vector<std::string> expected;
  const char* launches[] = {"30x40", "16x20", "9x10", "5x5", "3x3", "2x2", "2x1", "2x1"};
  // The current frame is oriented in colour from level 3 up.
  const char* settings[] = {"{0,0}", "{1,0}", "{2,0}", "{3,1}",
                            "{4,1}", "{5,1}", "{6,1}", "{7,1}"};
  for (int l = 7; l >= 0; --l) {
    const std::string n = std::to_string(l);
    expected.push_back("process_mz_gradientTempBuffer f0.in" + n + " f0.edge" + n +
                       " >f0.temp1@edge" + n + " " + settings[l] + " " + launches[l]);
    expected.push_back("process_mz_gradientCorrection f0.temp1@orient" + n + " >f0.orient" + n +
                       " " + settings[l] + " " + launches[l]);
  }
  EXPECT_THAT(CallTrace(contexts, device).lines(kernel), ElementsAreArray(expected));
}

// Level offset b and the finest-level bypass decide the levels analysed, the detector
// and the number of blur passes; a neighbour is analysed exactly like the current frame.
TEST_F(NoiseAnalysisSteps, EdgeStepLevelsDetectorsAndBlurPasses) {
  struct Case {
    std::int32_t offset;
    std::int32_t bypass;
    const char* edges;
  };
  const Case cases[] = {
      {0, 0,
       "7D{7,1,0,1}BB 6D{6,1,1,1}BB 5D{5,1,1,1}BB 4D{4,1,1,1}BB 3D{3,1,1,1}BB 2D{2,1,1,1}BB "
       "1F{1,1,1,0}B 0F{0,1,1,0}B"},
      {1, 0,
       "7D{8,1,0,1}BB 6D{7,1,1,1}BB 5D{6,1,1,1}BB 4D{5,1,1,1}BB 3D{4,1,1,1}BB 2D{3,1,1,1}BB "
       "1D{2,1,1,1}BB 0F{1,1,1,0}B"},
      {2, 0,
       "7D{9,1,0,1}BB 6D{8,1,1,1}BB 5D{7,1,1,1}BB 4D{6,1,1,1}BB 3D{5,1,1,1}BB 2D{4,1,1,1}BB "
       "1D{3,1,1,1}BB 0D{2,1,1,1}BB"},
      {0, 1,
       "7D{7,1,0,1}BB 6D{6,1,1,1}BB 5D{5,1,1,1}BB 4D{4,1,1,1}BB 3D{3,1,1,1}BB 2D{2,1,1,1}BB "
       "1F{1,1,1,0}B"},
      {1, 1,
       "7D{8,1,0,1}BB 6D{7,1,1,1}BB 5D{6,1,1,1}BB 4D{5,1,1,1}BB 3D{4,1,1,1}BB 2D{3,1,1,1}BB "
       "1D{2,1,1,1}BB 0F{1,1,1,0}B"},
      {2, 1,
       "7D{9,1,0,1}BB 6D{8,1,1,1}BB 5D{7,1,1,1}BB 4D{6,1,1,1}BB 3D{5,1,1,1}BB 2D{4,1,1,1}BB "
       "1D{3,1,1,1}BB 0D{2,1,1,1}BB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " bypass " << c.bypass);
    const NoiseContexts contexts = window(2);
    QueueOnlyKernel queue{device};
    ASSERT_TRUE(noiseEdgeStep(contexts, &queue, plan(c.bypass), c.offset));
    const std::vector<std::string> lines = CallTrace(contexts, device).lines(queue);
    EXPECT_EQ(edgeSummary(lines, "f0."), c.edges);
    EXPECT_EQ(edgeSummary(lines, "f1."), c.edges);
    // Every frame is measured against the current frame's thresholds.
    for (const std::string& line : lines) {
      if (line.rfind("process_blurEdges", 0) != 0) {
        EXPECT_THAT(line, HasSubstr(" f0.edgeTable "));
      }
    }
  }
}

TEST_F(NoiseAnalysisSteps, GradientStepLevelsAndColourFlag) {
  struct Case {
    std::int32_t offset;
    std::int32_t bypass;
    const char* current;
    const char* neighbour;
  };
  const Case cases[] = {
      {0, 0, "7{7,1} 6{6,1} 5{5,1} 4{4,1} 3{3,1} 2{2,0} 1{1,0} 0{0,0}",
       "7{7,0} 6{6,0} 5{5,0} 4{4,0} 3{3,0} 2{2,0} 1{1,0} 0{0,0}"},
      // Table level 8 is not oriented.
      {1, 0, "6{7,1} 5{6,1} 4{5,1} 3{4,1} 2{3,1} 1{2,0} 0{1,0}",
       "6{7,0} 5{6,0} 4{5,0} 3{4,0} 2{3,0} 1{2,0} 0{1,0}"},
      {2, 0, "5{7,1} 4{6,1} 3{5,1} 2{4,1} 1{3,1} 0{2,0}",
       "5{7,0} 4{6,0} 3{5,0} 2{4,0} 1{3,0} 0{2,0}"},
      {0, 1, "7{7,1} 6{6,1} 5{5,1} 4{4,1} 3{3,1} 2{2,0} 1{1,0}",
       "7{7,0} 6{6,0} 5{5,0} 4{4,0} 3{3,0} 2{2,0} 1{1,0}"},
      {1, 1, "6{7,1} 5{6,1} 4{5,1} 3{4,1} 2{3,1} 1{2,0} 0{1,0}",
       "6{7,0} 5{6,0} 4{5,0} 3{4,0} 2{3,0} 1{2,0} 0{1,0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << " bypass " << c.bypass);
    const NoiseContexts contexts = window(2);
    QueueOnlyKernel queue{device};
    ASSERT_TRUE(noiseGradientStep(contexts, &queue, plan(c.bypass), c.offset));
    const std::vector<std::string> lines = CallTrace(contexts, device).lines(queue);
    EXPECT_EQ(gradientSummary(lines, "f0."), c.current);
    EXPECT_EQ(gradientSummary(lines, "f1."), c.neighbour);
  }
}

TEST_F(NoiseAnalysisSteps, AWindowIsAnalysedFrameByFrameInWindowOrder) {
  const NoiseContexts contexts = window(3);
  ASSERT_TRUE(noiseEdgeStep(contexts, &kernel, plan(0), 0));
  std::string frames;
  for (const std::string& line : CallTrace(contexts, device).lines(kernel)) {
    const std::string first = words(line)[1];
    if (frames.empty() || frames.back() != first[1]) frames += first[1];
  }
  EXPECT_EQ(frames, "012");
  EXPECT_EQ(kernel.calls().size(), 3u * 22u);
}

TEST_F(NoiseAnalysisSteps, StepsFailWithNothingQueued) {
  NoiseContexts noTable = window(2);
  noTable[0]->edgeTable.reset();
  NoiseContexts noCurrent = window(2);
  noCurrent[0].reset();
  const NoiseContexts unallocated = {std::make_shared<MZFilterRunner::Context>()};
  struct Case {
    const char* why;
    NoiseContexts contexts;
    xKernel* queue;
  };
  const Case cases[] = {
      {"no queue", window(1), nullptr},
      {"no threshold table for the current frame", noTable, &kernel},
      {"an empty window", {}, &kernel},
      {"no current frame", noCurrent, &kernel},
      {"a context without pyramids", unallocated, &kernel},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(noiseEdgeStep(c.contexts, c.queue, plan(0), 0)) << c.why;
    EXPECT_FALSE(noiseGradientStep(c.contexts, c.queue, plan(0), 0)) << c.why;
    EXPECT_TRUE(kernel.calls().empty()) << c.why;
  }
}

TEST_F(NoiseAnalysisSteps, LevelCallsFailWithNothingQueued) {
  const NoiseContexts contexts = window(1);
  MZFilterRunner::Context& context = *contexts[0];
  const std::shared_ptr<xBuffer> table = context.edgeTable;
  // A level the pyramids do not have.
  EXPECT_FALSE(queueEdgeLevel(0, context, &kernel, table, 8, 0));
  EXPECT_FALSE(queueGradientLevel(0, context, &kernel, table, 8, -1));
  EXPECT_FALSE(queueEdgeLevel(0, context, nullptr, table, 0, 0));
  EXPECT_FALSE(queueGradientLevel(0, context, &kernel, nullptr, 0, 0));
  // Checked even where nothing would be queued.
  EXPECT_FALSE(queueGradientLevel(0, context, &kernel, nullptr, 7, 1));
  EXPECT_TRUE(kernel.calls().empty());
  EXPECT_TRUE(queueGradientLevel(0, context, &kernel, table, 7, 1));
  EXPECT_TRUE(kernel.calls().empty());
}

// A context allocated again for a larger frame keeps its first, smaller temporaries: a
// level whose map would not fit in the scratch is refused rather than written past it.
TEST_F(NoiseAnalysisSteps, ALevelLargerThanTheScratchIsRefused) {
  const NoiseContexts contexts = window(1);
  MZFilterRunner::Context& context = *contexts[0];
  ASSERT_TRUE(context.allocate(device, rgba8(160, 120), rgba8(160, 120)));
  // 160 x 120 x 4 bytes do not fit in 40 x 34 x 16; level 1's 80 x 61 x 4 do.
  EXPECT_FALSE(queueEdgeLevel(0, context, &kernel, context.edgeTable, 0, 0));
  EXPECT_FALSE(queueGradientLevel(0, context, &kernel, context.edgeTable, 0, 0));
  EXPECT_TRUE(kernel.calls().empty());
  EXPECT_TRUE(queueEdgeLevel(0, context, &kernel, context.edgeTable, 1, 0));
  EXPECT_FALSE(noiseEdgeStep(contexts, &kernel, plan(0), 0));
}

TEST_F(NoiseAnalysisSteps, AContextWithoutItsScratchIsAContractViolation) {
  const std::shared_ptr<MZFilterRunner::Context> allocated = window(1)[0];
  MZFilterRunner::Context context;  // pyramids, but an empty pool
  context.inputPyramid = allocated->inputPyramid;
  context.edgePyramid = allocated->edgePyramid;
  context.orientationPyramid = allocated->orientationPyramid;
  qv::test::AssertionCapture capture;
  EXPECT_FALSE(queueEdgeLevel(0, context, &kernel, allocated->edgeTable, 0, 0));
  EXPECT_FALSE(queueGradientLevel(0, context, &kernel, allocated->edgeTable, 0, 0));
  EXPECT_THAT(capture.messages(), ElementsAreArray({"_images.count(key)", "_images.count(key)"}));
  EXPECT_TRUE(kernel.calls().empty());
}

// The queued edge step run on the CPU: a frame black on the left and white from column 20
// on. The detector reaches two pixels, each blur pass one more, so on level 0 (one pass)
// columns 17 .. 22 may be marked and the columns beyond must not be; the reduction into
// level 1 (a 3 x 3 mean) spreads the step over one column more.
TEST_F(NoiseAnalysisSteps, TheEdgeStepMarksAStepEdgeAndLeavesFlatAreasUnmarked) {
  constexpr std::int32_t kWidth = 40;
  constexpr std::int32_t kHeight = 30;
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
  for (std::int32_t r = 0; r < kHeight; ++r) {
    for (std::int32_t c = 0; c < kWidth; ++c) {
      std::uint8_t* p = &pixels[(r * kWidth + c) * 4];
      p[0] = p[1] = p[2] = c < 20 ? 0 : 255;
      p[3] = 255;
    }
  }
  std::vector<std::uint8_t> outputPixels(pixels.size());
  filter::FrameSource frame;
  frame.valid = 1;
  frame.desc = rgba8(kWidth, kHeight);
  frame.pixels = pixels.data();
  frame.deviceMemory = 1;
  filter::FrameSource output = frame;
  output.valid = 0;
  output.pixels = outputPixels.data();

  const NoiseContexts contexts = window(1);
  MZFilterRunner::Context& context = *contexts[0];
  // The same threshold on every level and in every bin; well below the step.
  for (NoiseLevelEntry& e : context.hostEdgeTable->entries) e = {1000, 1000, 1000, 0};
  context.edgeTable->write(context.hostEdgeTable.get(), sizeof(NoiseLevelTable));

  const std::unique_ptr<xKernel> queue = device->createKernel();
  ASSERT_NE(queue, nullptr);
  ASSERT_TRUE(bindFrameAndConvert(context, *queue, frame, output, 8));
  ASSERT_TRUE(noiseEdgeStep(contexts, queue.get(), plan(0), 0));
  ASSERT_TRUE(queue->execute());

  struct Case {
    std::int32_t level;
    std::int32_t edgeColumn;  // the first white column of the level
    std::int32_t reach;       // columns either side the marks may spread
  };
  for (const Case& c : {Case{0, 20, 3}, Case{1, 10, 4}}) {
    const xImage& map = *context.edgePyramid->level(c.level);
    const auto* bytes = static_cast<const std::uint8_t*>(map.storage()->data());
    for (std::int32_t r = 0; r < map.desc().height; ++r) {
      const std::uint8_t* row = bytes + static_cast<std::size_t>(map.desc().pitch) * r;
      for (std::int32_t x = 0; x < map.desc().width; ++x) {
        const std::uint8_t luma = row[4 * x];
        if (x == c.edgeColumn - 1 || x == c.edgeColumn) {
          EXPECT_EQ(luma, 255) << "level " << c.level << " row " << r << " column " << x;
        } else if (x < c.edgeColumn - c.reach || x >= c.edgeColumn + c.reach) {
          EXPECT_EQ(luma, 0) << "level " << c.level << " row " << r << " column " << x;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mz
