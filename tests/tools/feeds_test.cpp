// Copyright Quorvane. All rights reserved.
// What the Source and Output clips deliver.
#include "tools/ofxhost/feeds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/temp_folder.h"
#include "tools/frames.h"

namespace qv::ofxhost {
namespace {

// Frames 3 to 6 of 4 x 2 pixels; frame 5 is the wrong size.
SourceFrames sampleFrames(std::vector<int>* loaded) {
  return SourceFrames{FrameRange{3, 6}, [loaded](int frame, std::string&) {
                        loaded->push_back(frame);
                        return std::optional<png::RgbaImage>(test::makeFrame(frame == 5 ? 3 : 4, 2, frame));
                      }};
}

TEST(SourceFeed, DeliversTheNearestFrameWithinTheRange) {
  std::vector<int> loaded;
  SourceFeed feed(sampleFrames(&loaded), Project{4, 2, FrameRange{3, 6}, Depth::Byte});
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
  EXPECT_EQ(loaded, (std::vector<int>{3, 4, 4, 3, 3, 6, 6, 6}));
}

TEST(SourceFeed, AFrameOfAnotherSizeOrNoTimeGivesNoImage) {
  std::vector<int> loaded;
  SourceFeed feed(sampleFrames(&loaded), Project{4, 2, FrameRange{3, 6}, Depth::Float});
  std::shared_ptr<const FrameBuffer> pixels;
  int frame = 0;
  EXPECT_EQ(feed.frame(5, pixels, frame), kOfxStatFailed);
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
  EXPECT_EQ(pixels, target);
  EXPECT_EQ(frame, 2);
  feed.disarm();
  EXPECT_EQ(feed.frame(2, pixels, frame), kOfxStatFailed);
}

TEST(PngSequence, ItsRangeIsTheRunOfFilesAroundTheRenderedFrames) {
  test::TempFolder folder;
  std::string error;
  const std::optional<FramePattern> pattern = FramePattern::parse((folder.path() / "f_%02d.png").string(), error);
  ASSERT_TRUE(pattern) << error;
  for (int frame : {1, 3, 4, 5, 6, 8}) {
    ASSERT_TRUE(png::writePng(pattern->name(frame), test::makeFrame(2, 2, frame), error));
  }

  const std::optional<SourceFrames> sequence = pngSequence(*pattern, FrameRange{4, 5}, error);
  ASSERT_TRUE(sequence) << error;
  EXPECT_EQ(sequence->range, (FrameRange{3, 6}));
  const std::optional<png::RgbaImage> image = sequence->load(6, error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(*image, test::makeFrame(2, 2, 6));

  EXPECT_FALSE(pngSequence(*pattern, FrameRange{5, 7}, error));
  EXPECT_NE(error.find("f_07.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace qv::ofxhost
