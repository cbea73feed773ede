// Copyright Quorvane. All rights reserved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "kernels/noise/temporal_args.h"
#include "runner/noise/noise_steps.h"
#include "runner/noise/queued_calls.h"

namespace mz {
namespace {

using namespace parallelsdk;
using test::CallTrace;
using test::QueueOnlyKernel;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks which calls the temporal mean, median and source-combining steps queue, on which pyramid
// levels and with which images and settings. A test builds a window of contexts with the current
// frame at place 0, runs the steps against a recording queue, and lets CallTrace turn the recorded
// calls into text by looking up their images among the window's contexts. One test compares the
// full trace lines; others shorten them with summary or read the settings block directly. Recorded
// calls hold their images weakly, so the contexts must stay alive until the lines are read.
xImageDesc rgba8(std::int32_t width, std::int32_t height) {
  return test::hostDesc(width, height, 4, kFormatRGBA);
}

// Splits at whitespace. CallTrace prints a settings block such as {2,0,32,128,0,0,0,0} without
// spaces, so it stays one word.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Per call: the level written, the name without its family prefix and the frames of the
// images read, e.g. "2:Mean3Color(012)".
std::string summary(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    const std::vector<std::string> w = words(line);
    std::string name = w[0];
    const std::string edges = "process_combineEdges";
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test: process_combineEdgesMean3Color becomes Mean3Color.
    if (name.rfind(edges, 0) == 0) name = name.substr(edges.size());
    if (name == "process_combineSources7") name = "Sources7";
    std::string frames;
    std::string level;
    // Skips the name at the front and the launch size at the end. For a source combine of level 2
    // over three frames, the inputs f0.in2, f1.in2, five times f2.in2 and f0.edge2 give the frames
    // 01222220. The settings word starts with a brace and matches neither test below.
    for (std::size_t i = 1; i + 1 < w.size(); ++i) {
      // Takes a single digit as the frame index, which holds for windows of up to ten frames; the
      // longest one here has seven.
      if (w[i][0] == 'f') frames += w[i][1];
      // Keeps the digits after the last non-digit, so >f0.edge3 gives 3 and the 0 of the frame
      // index is not picked up.
      if (w[i][0] == '>') level = w[i].substr(w[i].find_last_not_of("0123456789") + 1);
    }
    out += (out.empty() ? "" : " ") + level + ":" + name + "(" + frames + ")";
  }
  return out;
}

// Frames of 40 x 30: pyramid levels 40x30, 20x16, 10x9, 5x5, 3x3, 2x2, 1x2, 1x2; the edge
// and orientation maps of levels 2 and 3 have padded rows (pitch 48 and 32 bytes).
class NoiseTemporalSteps : public ::testing::Test {
 protected:
  // A failed allocation is recorded as a test failure, but the context is still returned and the
  // test goes on.
  std::shared_ptr<MZFilterRunner::Context> frame(std::int32_t width = 40,
                                                 std::int32_t height = 30) const {
    auto context = std::make_shared<MZFilterRunner::Context>();
    EXPECT_TRUE(context->allocate(device, rgba8(width, height), rgba8(width, height)));
    return context;
  }

  // Each place gets a context of its own, so the trace shows a different index for each. A test
  // that needs one frame in several places builds its window by hand.
  NoiseContexts window(std::size_t frames) const {
    NoiseContexts contexts;
    for (std::size_t i = 0; i < frames; ++i) contexts.push_back(frame());
    return contexts;
  }

  // The three steps in the run's order, each asserted to succeed.
  void queueAll(const NoiseContexts& contexts, xKernel* queue, const NoiseRecord& record,
                std::int32_t offset) const {
    EXPECT_TRUE(noiseTemporalMeanStep(contexts, queue, record, offset));
    EXPECT_TRUE(noiseTemporalMedianStep(contexts, queue, record, offset));
    EXPECT_TRUE(noiseCombineSourcesStep(contexts, queue, record, offset));
  }

  // The default strength of 0 gives pair weights of 0, so tests that don't study the weights see
  // zero words in the settings block.
  static NoiseRecord plan(std::int32_t bypass, std::int32_t strength = 0) {
    NoiseRecord record;
    record.firstAnalysedLevel = bypass;
    record.temporalStrength = strength;
    record.mappedMark = kMappedMark;
    return record;
  }

  // Builds on a new image with the same description as level 0 of the given pyramid, so the base
  // size still matches the other frames and the step is not stopped by a size difference.
  std::shared_ptr<xPyramid> shortPyramid(const xPyramid& like, std::int32_t levels) const {
    auto pyramid = std::make_shared<xPyramid>();
    EXPECT_TRUE(pyramid->build(device, device->createImage(like.levels()[0]->desc()), levels, 0));
    return pyramid;
  }

  // Must stay declared before the kernel: members are initialised in declaration order, and the
  // kernel is built from the device.
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(1);
  // Starts empty because each test gets a new fixture, but collects calls across all steps and
  // cases within one test.
  QueueOnlyKernel kernel{device};
};

// The comparison is ordered, so it also fixes the sequence: mean, median, then sources, each from
// the finest level to the coarsest. The pyramid has eight levels, and level 7 is not combined by
// any of the three steps.
TEST_F(NoiseTemporalSteps, AThreeFrameWindowCombinesItsMapsAndLevels) {
  const NoiseContexts contexts = window(3);
  queueAll(contexts, &kernel, plan(0), 0);
  // Level 2 shows the padding: it is 10 x 9 with a pitch of 48 bytes, so its map takes 48 / 4 x 9
  // = 108 launch rows rather than 90. The source combines launch over pixels instead, 9 rows by 10
  // columns for the same level.
  const std::vector<std::string> expected = {
      // One launch row per 4-byte unit of the level's storage, padding included.
      "process_combineEdgesMean3 f0.edge0 f1.edge0 f2.edge0 >f0.edge0 1200x1",
      "process_combineEdgesMean3 f0.edge1 f1.edge1 f2.edge1 >f0.edge1 320x1",
      "process_combineEdgesMean3Color f0.edge2 f1.edge2 f2.edge2 >f0.edge2 108x1",
      "process_combineEdgesMean3Color f0.edge3 f1.edge3 f2.edge3 >f0.edge3 40x1",
      "process_combineEdgesMean3Color f0.edge4 f1.edge4 f2.edge4 >f0.edge4 12x1",
      "process_combineEdgesMean3Color f0.edge5 f1.edge5 f2.edge5 >f0.edge5 8x1",
      "process_combineEdgesMean3Color f0.edge6 f1.edge6 f2.edge6 >f0.edge6 8x1",
      "process_combineEdgesMedian3 f0.orient0 f1.orient0 f2.orient0 >f0.orient0 1200x1",
      "process_combineEdgesMedian3 f0.orient1 f1.orient1 f2.orient1 >f0.orient1 320x1",
      "process_combineEdgesMedian3 f0.orient2 f1.orient2 f2.orient2 >f0.orient2 108x1",
      "process_combineEdgesMedian3 f0.orient3 f1.orient3 f2.orient3 >f0.orient3 40x1",
      "process_combineEdgesMedian3 f0.orient4 f1.orient4 f2.orient4 >f0.orient4 12x1",
      "process_combineEdgesMedian3 f0.orient5 f1.orient5 f2.orient5 >f0.orient5 8x1",
      "process_combineEdgesMedian3 f0.orient6 f1.orient6 f2.orient6 >f0.orient6 8x1",
      // Slots 1 .. 6: frame 1, then frame 2 repeated.
      "process_combineSources7 f0.in2 f1.in2 f2.in2 f2.in2 f2.in2 f2.in2 f2.in2 f0.edge2 >f0.in2 "
      "{2,0,32,128,0,0,0,0} 9x10",
      "process_combineSources7 f0.in3 f1.in3 f2.in3 f2.in3 f2.in3 f2.in3 f2.in3 f0.edge3 >f0.in3 "
      "{3,0,32,128,0,0,0,0} 5x5",
      "process_combineSources7 f0.in4 f1.in4 f2.in4 f2.in4 f2.in4 f2.in4 f2.in4 f0.edge4 >f0.in4 "
      "{4,0,32,128,0,0,0,0} 3x3",
      "process_combineSources7 f0.in5 f1.in5 f2.in5 f2.in5 f2.in5 f2.in5 f2.in5 f0.edge5 >f0.in5 "
      "{5,0,32,128,0,0,0,0} 2x2",
      "process_combineSources7 f0.in6 f1.in6 f2.in6 f2.in6 f2.in6 f2.in6 f2.in6 f0.edge6 >f0.in6 "
      "{6,0,32,128,0,0,0,0} 2x1",
  };
  EXPECT_THAT(CallTrace(contexts, device).lines(kernel), ElementsAreArray(expected));
}

TEST_F(NoiseTemporalSteps, MapCombinesByWindowOffsetAndBypass) {
  // Held by name so one context can fill several places. The trace reports the first place of a
  // repeated context, so c0, c1, c1, c2, c2 reads as 01133.
  const auto c0 = frame();
  const auto c1 = frame();
  const auto c2 = frame();
  struct Case {
    const char* why;
    NoiseContexts contexts;
    std::int32_t offset;
    std::int32_t bypass;
    const char* mean;
    const char* median;
  };
  // In these cases the first combined level is the bypass less the offset, but not below 0, and
  // the colour variant starts at level 2 less the offset. Bypass 1 with offset 0 therefore starts
  // at level 1, and with offset 1 at level 0. Windows of 1, 2, 4 or 6 frames queue no map combine,
  // yet the steps still succeed.
  const Case cases[] = {
      {"3 frames", window(3), 0, 0,
       "0:Mean3(012) 1:Mean3(012) 2:Mean3Color(012) 3:Mean3Color(012) 4:Mean3Color(012) "
       "5:Mean3Color(012) 6:Mean3Color(012)",
       "0:Median3(012) 1:Median3(012) 2:Median3(012) 3:Median3(012) 4:Median3(012) "
       "5:Median3(012) 6:Median3(012)"},
      {"offset 1: level 1 is a colour level", window(3), 1, 0,
       "0:Mean3(012) 1:Mean3Color(012) 2:Mean3Color(012) 3:Mean3Color(012) 4:Mean3Color(012) "
       "5:Mean3Color(012) 6:Mean3Color(012)",
       "0:Median3(012) 1:Median3(012) 2:Median3(012) 3:Median3(012) 4:Median3(012) "
       "5:Median3(012) 6:Median3(012)"},
      {"bypass 1: level 0 was not analysed", window(3), 0, 1,
       "1:Mean3(012) 2:Mean3Color(012) 3:Mean3Color(012) 4:Mean3Color(012) 5:Mean3Color(012) "
       "6:Mean3Color(012)",
       "1:Median3(012) 2:Median3(012) 3:Median3(012) 4:Median3(012) 5:Median3(012) "
       "6:Median3(012)"},
      {"bypass 1 with offset 1 analysed level 0", window(3), 1, 1,
       "0:Mean3(012) 1:Mean3Color(012) 2:Mean3Color(012) 3:Mean3Color(012) 4:Mean3Color(012) "
       "5:Mean3Color(012) 6:Mean3Color(012)",
       "0:Median3(012) 1:Median3(012) 2:Median3(012) 3:Median3(012) 4:Median3(012) "
       "5:Median3(012) 6:Median3(012)"},
      {"5 frames", window(5), 0, 0,
       "0:Mean5(01234) 1:Mean5(01234) 2:Mean5Color(01234) 3:Mean5Color(01234) "
       "4:Mean5Color(01234) 5:Mean5Color(01234) 6:Mean5Color(01234)",
       "0:Median5(01234) 1:Median5(01234) 2:Median5(01234) 3:Median5(01234) 4:Median5(01234) "
       "5:Median5(01234) 6:Median5(01234)"},
      {"5 places over 3 frames", {c0, c1, c1, c2, c2}, 0, 0,
       "0:Mean5(01133) 1:Mean5(01133) 2:Mean5Color(01133) 3:Mean5Color(01133) "
       "4:Mean5Color(01133) 5:Mean5Color(01133) 6:Mean5Color(01133)",
       "0:Median5(01133) 1:Median5(01133) 2:Median5(01133) 3:Median5(01133) 4:Median5(01133) "
       "5:Median5(01133) 6:Median5(01133)"},
      {"7 frames, offset 2", window(7), 2, 1,
       "0:Mean7Color(0123456) 1:Mean7Color(0123456) 2:Mean7Color(0123456) "
       "3:Mean7Color(0123456) 4:Mean7Color(0123456) 5:Mean7Color(0123456) "
       "6:Mean7Color(0123456)",
       "0:Median7(0123456) 1:Median7(0123456) 2:Median7(0123456) 3:Median7(0123456) "
       "4:Median7(0123456) 5:Median7(0123456) 6:Median7(0123456)"},
      {"1 frame", window(1), 0, 0, "", ""},
      {"2 frames", window(2), 0, 0, "", ""},
      {"4 frames", window(4), 0, 0, "", ""},
      {"6 frames", window(6), 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const CallTrace trace(c.contexts, device);
    // Each step gets its own queue, so its summary can be compared alone, without the other step's
    // calls in it.
    QueueOnlyKernel mean{device};
    EXPECT_TRUE(noiseTemporalMeanStep(c.contexts, &mean, plan(c.bypass), c.offset));
    EXPECT_EQ(summary(trace.lines(mean)), c.mean);
    QueueOnlyKernel median{device};
    EXPECT_TRUE(noiseTemporalMedianStep(c.contexts, &median, plan(c.bypass), c.offset));
    EXPECT_EQ(summary(trace.lines(median)), c.median);
  }
}

// Unlike the map combines, this step also accepts even windows. Slots beyond the last frame repeat
// that frame: four frames read 0, then 1 2 3 3 3 3, then 0 again for the current frame's edge map.
TEST_F(NoiseTemporalSteps, CombineSourcesFillsTheSixSlotsFromTheWindow) {
  struct Case {
    std::size_t frames;
    std::int32_t offset;
    std::int32_t bypass;
    const char* slots;  // the frames of the current level, slots 1 .. 6, and the edge map
  };
  const Case cases[] = {
      {2, 0, 0, "01111110"}, {3, 0, 0, "01222220"}, {4, 0, 0, "01233330"},
      {5, 0, 0, "01234440"}, {7, 0, 0, "01234560"},
      // Neither the offset nor the bypass moves the first averaged level.
      {3, 2, 1, "01222220"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, offset " << c.offset);
    const NoiseContexts contexts = window(c.frames);
    QueueOnlyKernel queue{device};
    EXPECT_TRUE(noiseCombineSourcesStep(contexts, &queue, plan(c.bypass), c.offset));
    std::string expected;
    for (int l = 2; l <= 6; ++l) {
      expected += (l == 2 ? "" : " ") + std::to_string(l) + ":Sources7(" + c.slots + ")";
    }
    EXPECT_EQ(summary(CallTrace(contexts, device).lines(queue)), expected);
    // Summary drops the settings, so the offset is checked here. Argument 9, counted from 0,
    // follows seven source images, the edge map and the written image.
    for (const auto& [index, call] : queue.calls()) {
      EXPECT_EQ(test::settingsArg<CombineSourcesSettings>(call, 9).offset, c.offset);
    }
  }
  // A window of one has no neighbour to average with, so the step reports success and queues
  // nothing.
  QueueOnlyKernel single{device};
  EXPECT_TRUE(noiseCombineSourcesStep(window(1), &single, plan(0), 0));
  EXPECT_TRUE(single.calls().empty()) << "one frame";
}

TEST_F(NoiseTemporalSteps, PairWeightsFollowTheTemporalStrength) {
  struct Case {
    std::int32_t strength;
    float nearest;
    float next;
  };
  // The values follow strength / 32 for the nearest weight and (strength - 32) / 32 for the next,
  // each clamped to 0 .. 1. Strength 48 gives 1.5, clamped to 1, and 16 / 32 = 0.5. All the
  // expected fractions are exact in binary, so the floats can be compared for equality.
  const Case cases[] = {
      {0, 0.0f, 0.0f},  {16, 0.5f, 0.0f}, {32, 1.0f, 0.0f}, {48, 1.0f, 0.5f},
      {64, 1.0f, 1.0f}, {1, 0.03125f, 0.0f},
      // Outside the control's range the weights stay within 0 .. 1.
      {-8, 0.0f, 0.0f}, {100, 1.0f, 1.0f},
  };
  const NoiseContexts contexts = window(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "strength " << c.strength);
    QueueOnlyKernel queue{device};
    ASSERT_TRUE(noiseCombineSourcesStep(contexts, &queue, plan(0, c.strength), 1));
    ASSERT_EQ(queue.calls().size(), 5u);
    // Calls must come in ascending level order from 2; the offset of 1 does not shift that start.
    std::int32_t level = 2;
    for (const auto& [index, call] : queue.calls()) {
      const auto s = test::settingsArg<CombineSourcesSettings>(call, 9);
      EXPECT_EQ(s.level, level++);
      EXPECT_EQ(s.offset, 1);
      EXPECT_EQ(s.scale, 32);
      EXPECT_EQ(s.mappedMark, kMappedMark);
      EXPECT_EQ(s.pairWeight[0], c.nearest);
      EXPECT_EQ(s.pairWeight[1], c.next);
      // The third weight stays 0 even at strength 100, where the first two have reached 1.
      EXPECT_EQ(s.pairWeight[2], 0.0f);
      EXPECT_EQ(s.spare, 0);
    }
  }
}

// Frames whose pyramids are shorter than the current frame's: every combine stops before
// the first level one of the frames it reads lacks, wherever that frame sits in the window.
TEST_F(NoiseTemporalSteps, CombinesStopAtTheFirstLevelAFrameLacks) {
  struct Case {
    const char* why;
    std::size_t shortFrame;
  };
  for (const Case& c : {Case{"the nearest neighbour", 1}, Case{"a further neighbour", 2},
                        Case{"the current frame's maps", 0}}) {
    SCOPED_TRACE(c.why);
    const NoiseContexts contexts = window(3);
    // The window is const, but its contexts are not, so their pyramids can be swapped in place.
    // This has to happen before the steps run and before the trace collects its names.
    MZFilterRunner::Context& shortened = *contexts[c.shortFrame];
    // Four levels leave 0 .. 3, so the maps are combined on those four and the sources on levels 2
    // and 3 only.
    shortened.edgePyramid = shortPyramid(*shortened.edgePyramid, 4);
    shortened.orientationPyramid = shortPyramid(*shortened.orientationPyramid, 4);
    // The current frame keeps its full input pyramid, so in that case it is the short edge pyramid
    // alone that stops the source combine.
    if (c.shortFrame != 0) shortened.inputPyramid = shortPyramid(*shortened.inputPyramid, 4);
    QueueOnlyKernel queue{device};
    queueAll(contexts, &queue, plan(0), 0);
    const std::vector<std::string> lines = CallTrace(contexts, device).lines(queue);
    EXPECT_EQ(summary(lines),
              "0:Mean3(012) 1:Mean3(012) 2:Mean3Color(012) 3:Mean3Color(012) "
              "0:Median3(012) 1:Median3(012) 2:Median3(012) 3:Median3(012) "
              "2:Sources7(01222220) 3:Sources7(01222220)");
    // An absent image is printed as null, a word that summary passes over, so the unshortened
    // lines are searched for it.
    for (const std::string& line : lines) EXPECT_THAT(line, ::testing::Not(HasSubstr("null")));
  }
}

TEST_F(NoiseTemporalSteps, ANeighbourOfAnotherSizeIsNotCombined) {
  for (std::size_t other : {1u, 2u}) {
    SCOPED_TRACE(testing::Message() << "frame " << other);
    NoiseContexts contexts = window(3);
    // Only the width differs, 48 against 40. One such frame is enough to keep all three steps from
    // queueing, even at place 2 with a matching nearest neighbour, and queueAll still expects
    // success.
    contexts[other] = frame(48, 30);
    QueueOnlyKernel queue{device};
    queueAll(contexts, &queue, plan(0), 0);
    EXPECT_TRUE(queue.calls().empty());
  }
}

TEST_F(NoiseTemporalSteps, StepsWithNothingToCombineSucceed) {
  NoiseContexts noCurrent = window(3);
  noCurrent[0].reset();
  NoiseContexts noNeighbour = window(3);
  noNeighbour[1].reset();
  struct Case {
    const char* why;
    NoiseContexts contexts;
    // Null in one case, to show that the steps accept having no queue; the other cases share the
    // fixture's kernel.
    xKernel* queue;
  };
  const Case cases[] = {
      {"an empty window", {}, &kernel},
      {"no queue", window(3), nullptr},
      {"no current frame", noCurrent, &kernel},
      {"no nearest neighbour", noNeighbour, &kernel},
  };
  for (const Case& c : cases) {
    queueAll(c.contexts, c.queue, plan(0), 0);
    // Calls are not cleared between cases, so a case that queued something would make the later
    // checks fail too; the first failure names the cause.
    EXPECT_THAT(kernel.calls(), IsEmpty()) << c.why;
  }
}

}  // namespace
}  // namespace mz
