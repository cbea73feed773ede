// Copyright Quorvane. All rights reserved.
// What the Source and Output clips deliver.
#include "tools/ofxhost/feeds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <numeric>
#include <vector>

#include "support/temp_folder.h"
#include "tools/frames.h"

namespace qv::ofxhost {
namespace {

// Frames 3 to 6 of 4 x 2 pixels; frame 5 is the wrong size.
SourceFrames sampleFrames(std::vector<int>* loaded) {
  // The lambda keeps only the pointer, so the vector must outlive the feed. A frame is recorded
  // before it is made, which means that loads of the badly sized frame 5 count too.
  return SourceFrames{FrameRange{3, 6}, [loaded](int frame, std::string&) {
                        loaded->push_back(frame);
                        return std::optional<png::RgbaImage>(test::makeFrame(frame == 5 ? 3 : 4, 2, frame));
                      }};
}

TEST(SourceFeed, DeliversTheNearestFrameWithinTheRange) {
  std::vector<int> loaded;
  SourceFeed feed(sampleFrames(&loaded), Project{4, 2, FrameRange{3, 6}, Depth::Byte});
  // Times round to the nearest frame and are held inside 3 to 6: 4.4 gives 4, 3.6 gives 4, and 2.5
  // gives 3 whichever way it rounds. 1e300 fits no int, so it has to be limited before it is
  // converted.
  const struct {
    double time;
    int frame;
  } cases[] = {{3, 3}, {4.4, 4}, {3.6, 4}, {-10, 3}, {2.5, 3}, {6, 6}, {100, 6}, {1e300, 6}};
  for (const auto& c : cases) {
    std::shared_ptr<const FrameBuffer> pixels;
    int frame = -1;
    ASSERT_EQ(feed.frame(c.time, pixels, frame), kOfxStatOK) << c.time;
    EXPECT_EQ(frame, c.frame) << c.time;
    EXPECT_EQ(toRgbaImage(*pixels), test::makeFrame(4, 2, c.frame)) << c.time;
  }
  // Eight requests cause three loads, in the order of first use: -10 and 2.5 reuse frame 3, and
  // 100 and 1e300 reuse frame 6.
  EXPECT_EQ(loaded, (std::vector<int>{3, 4, 6})) << "each frame is decoded once";
}

// Frames rendered in order, each with the three frames on either side, are each decoded
// once, and frames the renders have left behind are let go.
TEST(SourceFeed, DecodesEachFrameOnceAndKeepsOnlyTheFramesAroundTheRenders) {
  std::vector<int> loaded;
  const FrameRange clip{1, 20};
  SourceFeed feed(SourceFrames{clip,
                               [&loaded](int frame, std::string&) {
                                 loaded.push_back(frame);
                                 return std::optional<png::RgbaImage>(test::makeFrame(2, 2, frame));
                               }},
                  Project{2, 2, clip, Depth::Float});
  // A weak pointer sees whether the buffer is still alive without keeping it alive itself.
  std::weak_ptr<const FrameBuffer> first;
  for (int render = 1; render <= 20; ++render) {
    // Near the ends the window leaves the clip and the times are held to it: render 1 asks for -2
    // to 4 and gets frame 1 four times.
    for (int time = render - 3; time <= render + 3; ++time) {
      std::shared_ptr<const FrameBuffer> pixels;
      int frame = 0;
      ASSERT_EQ(feed.frame(time, pixels, frame), kOfxStatOK) << time;
      EXPECT_EQ(toRgbaImage(*pixels), test::makeFrame(2, 2, frame)) << time;
      if (frame == 1) first = pixels;
    }
  }
  std::vector<int> everyFrame(20);
  std::iota(everyFrame.begin(), everyFrame.end(), 1);
  // 140 requests, seven for each of 20 renders, must come down to 20 loads in ascending order. A
  // frame dropped too early would appear twice.
  EXPECT_EQ(loaded, everyFrame);
  // The local pointers are gone by now, so only the feed could still hold frame 1, last asked for
  // by render 4.
  EXPECT_TRUE(first.expired());
}

TEST(SourceFeed, AFrameOfAnotherSizeOrNoTimeGivesNoImage) {
  std::vector<int> loaded;
  SourceFeed feed(sampleFrames(&loaded), Project{4, 2, FrameRange{3, 6}, Depth::Float});
  std::shared_ptr<const FrameBuffer> pixels;
  int frame = 0;
  // Frame 5 loads without error but is 3 pixels wide in a project 4 wide.
  EXPECT_EQ(feed.frame(5, pixels, frame), kOfxStatFailed);
  // NaN has no nearest frame, and comparisons with it are false, so limiting it to the range may
  // not catch it.
  EXPECT_EQ(feed.frame(std::nan(""), pixels, frame), kOfxStatFailed);
  EXPECT_EQ(pixels, nullptr);
}

TEST(OutputFeed, GivesTheRenderTargetOnlyDuringItsRenderAndAtItsTime) {
  OutputFeed feed;
  std::shared_ptr<const FrameBuffer> pixels;
  int frame = 0;
  EXPECT_EQ(feed.frame(2, pixels, frame), kOfxStatFailed);
  auto target = std::make_shared<FrameBuffer>(2, 2, Depth::Byte);
  feed.arm(2, target);
  EXPECT_EQ(feed.frame(3, pixels, frame), kOfxStatFailed);
  ASSERT_EQ(feed.frame(2, pixels, frame), kOfxStatOK);
  // Compares the pointers, not the pixels: the clip hands out the render target itself.
  EXPECT_EQ(pixels, target);
  EXPECT_EQ(frame, 2);
  feed.disarm();
  // The test still holds the target here, so the failure comes from disarming and not from the
  // buffer having been freed.
  EXPECT_EQ(feed.frame(2, pixels, frame), kOfxStatFailed);
}

// Files that are no frames of the sequence (not a PNG, another size) end the run.
TEST(PngSequence, ItsRangeIsTheRunOfFramesAroundTheRenderedOnes) {
  test::TempFolder folder;
  std::string error;
  const std::optional<FramePattern> pattern = FramePattern::parse((folder.path() / "f_%02d.png").string(), error);
  ASSERT_TRUE(pattern) << error;
  for (int frame : {0, 1, 3, 4, 5, 6, 8, 9}) {
    ASSERT_TRUE(png::writePng(pattern->name(frame), test::makeFrame(2, 2, frame), error));
  }
  std::ofstream(pattern->name(2)) << "not a frame";
  ASSERT_TRUE(png::writePng(pattern->name(7), test::makeFrame(3, 2, 7), error));

  // From 4 and 5 the run grows back to 3, where the text file at 2 stops it, and on to 6, where
  // the 3 pixel wide frame 7 stops it. The good frames 0, 1, 8 and 9 lie beyond those gaps and
  // stay out.
  const std::optional<SourceFrames> sequence = pngSequence(*pattern, FrameRange{4, 5}, error);
  ASSERT_TRUE(sequence) << error;
  EXPECT_EQ(sequence->range, (FrameRange{3, 6}));
  const std::optional<png::RgbaImage> image = sequence->load(6, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(*image, test::makeFrame(2, 2, 6));

  // A gap around the asked frames only ends the run, but a missing frame among them is an error
  // that names the file, here frame 10.
  EXPECT_FALSE(pngSequence(*pattern, FrameRange{8, 10}, error));
  EXPECT_NE(error.find("f_10.png"), std::string::npos) << error;
}

TEST(PngSequence, ReachesTheLargestFrameNumber) {
  test::TempFolder folder;
  std::string error;
  const std::optional<FramePattern> pattern = FramePattern::parse((folder.path() / "f_%d.png").string(), error);
  ASSERT_TRUE(pattern) << error;
  for (int frame : {INT_MAX - 1, INT_MAX}) {
    ASSERT_TRUE(png::writePng(pattern->name(frame), test::makeFrame(2, 2, 1), error));
  }
  // Looking for a frame after INT_MAX would overflow, so the search has to stop there, while going
  // back still finds the one frame before it.
  const std::optional<SourceFrames> sequence = pngSequence(*pattern, FrameRange{INT_MAX, INT_MAX}, error);
  ASSERT_TRUE(sequence) << error;
  EXPECT_EQ(sequence->range, (FrameRange{INT_MAX - 1, INT_MAX}));
}

}  // namespace
}  // namespace qv::ofxhost
