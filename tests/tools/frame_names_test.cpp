// Copyright Quorvane. All rights reserved.
#include "tools/ofxhost/frame_names.h"

#include <gtest/gtest.h>

#include <climits>

namespace qv::ofxhost {
namespace {

TEST(FramePattern, NamesFrames) {
  // The width is a minimum: 7 is padded to 007, but 1234 keeps all its digits under %03d. A
  // doubled percent sign gives a single one in the name.
  const struct {
    const char* pattern;
    int frame;
    const char* name;
  } cases[] = {
      {"IN_%03d.png", 7, "IN_007.png"},   {"IN_%03d.png", 1234, "IN_1234.png"},
      {"%d.png", 12, "12.png"},           {"dir/f%d", 0, "dir/f0"},
      {"100%%_%02d.png", 5, "100%_05.png"}, {"%09d", 1, "000000001"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<FramePattern> pattern = FramePattern::parse(c.pattern, error);
    ASSERT_TRUE(pattern) << c.pattern << ": " << error;
    EXPECT_EQ(pattern->name(c.frame), c.name) << c.pattern;
  }
}

TEST(FramePattern, RejectsAnyOtherUseOfPercent) {
  // A pattern needs exactly one frame number. A width must start with a zero and be one digit from
  // 1 to 9, so %5d, %00d and %010d fail although printf would accept them.
  for (const char* text : {"IN.png", "%d_%d.png", "%s.png", "%5d.png", "%010d", "%00d", "frame%", "%x", "%-3d", ""}) {
    std::string error;
    EXPECT_FALSE(FramePattern::parse(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(FrameRange, ParsesRangesAndSingleFrames) {
  // Both ends are included, and a single number is a range of one frame. Signs, spaces, reversed
  // ends and 2147483648, one more than INT_MAX, are refused.
  const struct {
    const char* text;
    std::optional<FrameRange> range;
  } cases[] = {
      {"1-5", FrameRange{1, 5}}, {"0-0", FrameRange{0, 0}}, {"7", FrameRange{7, 7}},
      {"5-1", std::nullopt},     {"-1", std::nullopt},      {"1-", std::nullopt},
      {"a-b", std::nullopt},     {"", std::nullopt},        {"1-2-3", std::nullopt},
      {"2 -3", std::nullopt},    {"2147483647", FrameRange{INT_MAX, INT_MAX}},
      {"0-2147483648", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(FrameRange::parse(c.text, error), c.range) << c.text;
  }
}

TEST(FrameRange, CountsUpToTheLargestFrameNumber) {
  // Frames 0 to INT_MAX are one more than an int can hold, so the count has to be worked out in a
  // wider type.
  EXPECT_EQ(FrameRange({0, INT_MAX}).count(), 2147483648);
  EXPECT_EQ(FrameRange({INT_MAX, INT_MAX}).count(), 1);
}

}  // namespace
}  // namespace qv::ofxhost
