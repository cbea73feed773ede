// Copyright Quorvane. All rights reserved.
#include "runner/skin/skin_run_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/image.h"
#include "compute/kernel.h"

namespace vl {
namespace {

// The two ends of the 64-bit range, for frame times whose difference does not fit in it.
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();

filter::FrameSource frameOf(std::int32_t width, std::int32_t height) {
  filter::FrameSource frame;
  frame.desc.width = width;
  frame.desc.height = height;
  return frame;
}

// The corners are taken as given, not sorted, so a test can build an inverted box.
model::Face faceOf(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
  return {.id = 1, .box = {x0, y0, x1, y1}, .score = 0.9f};
}

// The record a new instance holds (the converted defaults of the parameter list).
SkinParameterRecord defaults() {
  // baseDetail and portraitLevel stay at their initial values, since effectiveSkinSettings is
  // expected to write both.
  SkinParameterRecord r;
  r.fineDetails = 25;
  r.portraitSize = 104;
  r.strength = 75;
  r.uniformity = 2047;
  return r;
}

// The count drops when the shorter side reaches a bound: 481 gives seven levels, 480 six. Half
// size needs a source at least twice the render height, so 540 of 1080 counts and 540 of 1079 does
// not; it takes one level off, but not the last. A side of zero or less gives no levels and no
// half size mark, whatever the heights.
TEST(SkinRunSettings, LevelCountFollowsTheShorterSideAndHalfSizeRenders) {
  struct Case {
    std::int32_t width, height, renderHeight, sourceHeight;
    LevelPlan plan;
  };
  for (const Case& c : std::initializer_list<Case>{
           {1920, 1080, 1080, 1080, {8, 0}},
           {960, 540, 540, 1080, {6, 1}},  // 7 levels, one fewer at half size
           {961, 2000, 0, 0, {8, 0}},
           {2000, 960, 0, 0, {7, 0}},
           {481, 481, 0, 0, {7, 0}},
           {480, 480, 0, 0, {6, 0}},
           {321, 900, 0, 0, {6, 0}},
           {320, 900, 0, 0, {5, 0}},
           {241, 900, 0, 0, {5, 0}},
           {240, 900, 0, 0, {4, 0}},
           {193, 900, 0, 0, {4, 0}},
           {192, 900, 0, 0, {3, 0}},
           {161, 900, 0, 0, {3, 0}},
           {160, 900, 0, 0, {2, 0}},
           {138, 900, 0, 0, {2, 0}},
           {137, 900, 0, 0, {1, 0}},
           {10, 10, 0, 0, {1, 0}},           // never fewer than one
           {10, 10, 5, 10, {1, 1}},          // half size, still one
           {1920, 1080, 600, 1080, {8, 0}},  // less than twice: not half size
           {1920, 1080, 540, 1079, {8, 0}},
           {1920, 1080, 400, 1080, {7, 1}},
           {1920, 1080, -540, 1080, {8, 0}},  // no render height
           {0, 1080, 540, 1080, {0, 0}},
           {1920, -5, 540, 1080, {0, 0}},
       }) {
    const LevelPlan plan =
        pyramidLevelCount({c.renderHeight, c.sourceHeight}, frameOf(c.width, c.height));
    EXPECT_EQ(plan, c.plan) << c.width << "x" << c.height << " render " << c.renderHeight << " of "
                            << c.sourceHeight;
  }
}

// An offset is the signed number of whole durations from the current frame to the other, accepted
// up to two steps either way: (920 - 1000) / 40 = -2.
TEST(SkinRunSettings, FrameOffsets) {
  struct Case {
    std::int64_t other, current, duration;
    std::optional<std::int32_t> offset;
  };
  // The largest time minus the smallest would wrap to -1, which at a duration of 1 reads as the
  // previous frame, so the range matters before the division. Large times alone are no obstacle:
  // the last row's lie 14 apart, two steps of 7.
  for (const Case& c : std::initializer_list<Case>{
           {1040, 1000, 40, 1},
           {1000, 1040, 40, -1},
           {1080, 1000, 40, 2},
           {920, 1000, 40, -2},
           {1120, 1000, 40, std::nullopt},  // three steps
           {1020, 1000, 40, std::nullopt},  // not a whole multiple
           {1000, 1000, 40, std::nullopt},  // the same frame
           {1040, 1000, 0, std::nullopt},
           {1040, 1000, -40, std::nullopt},
           // Times whose difference leaves the 64-bit range are simply far apart.
           {kI64Max, kI64Min, 1, std::nullopt},
           {kI64Min, kI64Max, kI64Max, std::nullopt},
           {kI64Max, kI64Max - 2 * 7, 7, 2},
       }) {
    EXPECT_EQ(frameOffset(c.other, c.current, c.duration), c.offset)
        << c.other << " " << c.current << " " << c.duration;
  }
}

// The expected levels fit two straight pieces over the largest box side: 10 at 1000 to 75 at 3000,
// then up to 100 at 4000. For 1620 that is 10 + 620 x 65 / 2000 = 30.15.
TEST(SkinRunSettings, FaceSizeLevel) {
  struct Case {
    std::vector<model::Face> faces;
    std::int32_t level;
  };
  for (const Case& c : std::vector<Case>{
           {{}, 10},
           {{faceOf(0, 0, 1620, 1620)}, 30},  // 30.15
           {{faceOf(0, 0, 1000, 10)}, 10},
           {{faceOf(0, 0, 3000, 10)}, 75},
           {{faceOf(0, 0, 4000, 10)}, 100},
           {{faceOf(0, 0, 4400, 10)}, 100},  // clamped
           // The widest and the tallest box may be different faces.
           {{faceOf(0, 0, 2000, 10), faceOf(0, 0, 10, 3000)}, 75},
           {{faceOf(500, 500, 0, 0)}, 10},  // an inverted box counts as none
       }) {
    EXPECT_EQ(faceSizeLevel(c.faces), c.level) << c.faces.size();
  }
}

TEST(SkinRunSettings, WithoutFacesAFullHdFrameHasPortraitLevel57) {
  // With no faces the size comes from the frame. Level 30 becomes 192 x 30 / 100 = 57.6, cut to
  // 57; portraitSize 104 plays no part, as it counts only when portraitAutomatic is 0.
  const SkinParameterRecord settings =
      effectiveSkinSettings(defaults(), {1080, 1080}, frameOf(1920, 1080), {});
  SkinParameterRecord expected = defaults();
  expected.portraitLevel = 57;  // face 540 -> 1620, level 30
  expected.baseDetail = 20;     // 3 x 96 x 20 / 384 + 20 / 4
  expected.uniformity = 966;    // trunc(2047 x 57 x 3 / 768 + 511)
  EXPECT_EQ(settings, expected);
}

TEST(SkinRunSettings, PortraitLevelAndTheDetailSettingsFollowIt) {
  struct Case {
    const char* what;
    std::int32_t automatic, portraitSize;
    RenderHeights heights;
    std::vector<model::Face> faces;
    std::int32_t portraitLevel, fineDetails, baseDetail, uniformity;
  };
  // Here r is source height over render height, f the portrait level divided by r, and k the part
  // of f above 96. uniformity follows f as well: at half size it is 2047 x 96 x 3 / 768 + 511 =
  // 1278, although portraitLevel itself stays 192.
  for (const Case& c : std::vector<Case>{
           // f = 192, k = 96: fineDetails 25 - 10, baseDetail 3 x 96 x 15 / 384 + 5.
           {"specified 192", 0, 192, {1080, 1080}, {}, 192, 15, 16, 2046},
           // f = 104, k = 8: baseDetail 3 x (88 x 20 + 8 x 25) / 384 + 5.
           {"specified 104", 0, 104, {1080, 1080}, {}, 104, 25, 20, 1342},
           // A face 1334 wide is 4002 after the detector's factor 3: level 100.
           {"large face", 1, 104, {1080, 1080}, {faceOf(10, 10, 1344, 100)}, 192, 15, 16, 2046},
           // The same face at half resolution: r = 2, scaled by 6; f = 96, k = 0.
           {"half size", 1, 104, {540, 1080}, {faceOf(10, 10, 1344, 100)}, 192, 25, 20, 1278},
           {"small face", 1, 104, {1080, 1080}, {faceOf(0, 0, 100, 100)}, 19, 25, 20, 662},
           // A render larger than its source counts as r = 1.
           {"upscaled", 1, 104, {2160, 1080}, {faceOf(0, 0, 100, 100)}, 19, 25, 20, 662},
       }) {
    SkinParameterRecord params = defaults();
    params.portraitAutomatic = c.automatic;
    params.portraitSize = c.portraitSize;
    const SkinParameterRecord settings =
        effectiveSkinSettings(params, c.heights, frameOf(1920, 1080), c.faces);
    EXPECT_EQ(settings.portraitLevel, c.portraitLevel) << c.what;
    EXPECT_EQ(settings.fineDetails, c.fineDetails) << c.what;
    EXPECT_EQ(settings.baseDetail, c.baseDetail) << c.what;
    EXPECT_EQ(settings.uniformity, c.uniformity) << c.what;
    // With the four derived fields put back, the result must equal the input record, so a stray
    // write to another compared field fails here.
    SkinParameterRecord rest = settings;
    rest.portraitLevel = params.portraitLevel;
    rest.fineDetails = params.fineDetails;
    rest.baseDetail = params.baseDetail;
    rest.uniformity = params.uniformity;
    EXPECT_EQ(rest, params) << c.what << ": only four fields change";
  }
}

TEST(SkinRunSettings, HugeBoxesAndScalesStayInRange) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  // This box is 2^32 - 2 wide, more than a signed 32-bit value holds, and the height ratio scales
  // it further, so the size needs wider arithmetic before it is clamped.
  const std::vector<model::Face> faces = {faceOf(-big, -big, big, big)};
  const SkinParameterRecord settings =
      effectiveSkinSettings(defaults(), {1, big}, frameOf(1920, 1080), faces);
  EXPECT_EQ(settings.portraitLevel, 192);
  EXPECT_EQ(settings.fineDetails, 25);  // f = 192 / r is far below 96
  EXPECT_EQ(settings.baseDetail, 20);
  // With f near 0 little more than the constant 511 should remain; the test asks only that it is
  // not negative.
  EXPECT_GE(settings.uniformity, 0);
}

TEST(SkinRunSettings, ThePlaceholderImageIsMadeOnceAndKept) {
  auto device = std::make_shared<parallelsdk::xCPUDevice>(0);
  std::unique_ptr<parallelsdk::xKernel> kernel = device->createKernel();
  const std::shared_ptr<parallelsdk::xImage> first = emptyImage(*kernel);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->desc(), parallelsdk::xImageDesc{});
  EXPECT_EQ(emptyImage(*kernel), first);
  // The test drops its own device pointer while the kernel lives on; the kept image must not
  // depend on the caller holding the device.
  device.reset();
  EXPECT_EQ(emptyImage(*kernel), first);
}

}  // namespace
}  // namespace vl
