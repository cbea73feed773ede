// Copyright Quorvane. All rights reserved.
#include "compute/pyramid.h"

#include <gtest/gtest.h>

#include "compute/cpu_device.h"
#include "compute/kernel.h"

namespace parallelsdk {
namespace {

// Eight bytes a pixel and a laid-out pitch, so the expected pitches are the width times 8 rounded
// up to 16: width 15 gives 120, then 128.
xImageDesc yccDesc(int width, int height) {
  xImageDesc d;
  d.width = width;
  d.height = height;
  d.pixelSize = 8;
  d.pitch = laidOutPitch(width, 8);
  d.format = kFormatYCC;
  return d;
}

// The two sides round differently. Widths fit (w + 1) / 2, so 5 gives 3 and 1920 gives 960;
// heights fit h / 2 + 1, so 4 gives 3 and 1080 gives 541. The extra row means that even a height
// of 0 gives 1.
TEST(HalfSize, Cases) {
  struct Case {
    int width, height, halfWidth, halfHeight;
  };
  const Case cases[] = {
      {5, 4, 3, 3}, {2, 2, 1, 2}, {1, 1, 1, 1}, {1920, 1080, 960, 541}, {15, 18, 8, 10}, {0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    const xImageDesc half = halfSize(yccDesc(c.width, c.height));
    EXPECT_EQ(half.width, c.halfWidth) << c.width << "x" << c.height;
    EXPECT_EQ(half.height, c.halfHeight) << c.width << "x" << c.height;
  }
}

// The half-size descriptor describes new storage of its own, so the window's origin, direction,
// storage rows, planes and pitch must not carry over. Only the size, pixel size and format do:
// 10x6 becomes 5x4 with a pitch of 48, not something derived from 4000.
TEST(HalfSize, LaysOutAFreshImage) {
  xImageDesc window = yccDesc(10, 6);
  window.x = 3;
  window.y = 2;
  window.bottomUp = 1;
  window.storageRows = 100;
  window.planes = 2;
  window.pitch = 4000;
  const xImageDesc half = halfSize(window);
  xImageDesc expected = yccDesc(5, 4);
  EXPECT_EQ(half, expected);
}

class PyramidTest : public ::testing::Test {
 protected:
  std::shared_ptr<xImage> base(int width, int height) {
    return device->createImage(yccDesc(width, height));
  }
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
};

// Each level is halved from the one before it, not from the base, so the extra row adds up: 1080,
// 541, 271, 136, 69. Dividing 1080 by 16 directly and adding one would give 68 at level 4.
TEST_F(PyramidTest, EightLevelsOverFullHd) {
  xPyramid pyramid;
  ASSERT_TRUE(pyramid.build(device, base(1920, 1080), 8, 2));
  EXPECT_EQ(pyramid.tag(), 2u);
  const int widths[] = {1920, 960, 480, 240, 120, 60, 30, 15};
  const int heights[] = {1080, 541, 271, 136, 69, 35, 18, 10};
  const int pitches[] = {15360, 7680, 3840, 1920, 960, 480, 240, 128};
  ASSERT_EQ(pyramid.levels().size(), 8u);
  for (int i = 0; i < 8; ++i) {
    const auto& level = pyramid.levels()[i];
    ASSERT_TRUE(level) << i;
    EXPECT_EQ(level->desc().width, widths[i]) << i;
    EXPECT_EQ(level->desc().height, heights[i]) << i;
    EXPECT_EQ(level->desc().pitch, pitches[i]) << i;
    EXPECT_EQ(level->allocatedRows(), heights[i]) << i;
    EXPECT_EQ(level->desc().format, kFormatYCC) << i;
  }
}

TEST_F(PyramidTest, BuildRefusesAnUnusableBaseOrDevice) {
  xPyramid pyramid;
  // A successful build comes first, so the refusals below can be seen to leave its two levels and
  // its tag alone.
  ASSERT_TRUE(pyramid.build(device, base(8, 8), 2, 1));

  const auto unallocated = std::make_shared<xImage>(yccDesc(8, 8));
  EXPECT_FALSE(pyramid.build(device, unallocated, 3, 0));
  EXPECT_FALSE(pyramid.build(device, nullptr, 3, 0));
  EXPECT_EQ(pyramid.levels().size(), 2u) << "levels untouched";
  EXPECT_EQ(pyramid.tag(), 1u);

  // Made before the reset because base() itself allocates through the device.
  const auto kept = base(8, 8);
  const std::weak_ptr<xDevice> gone = device;
  device.reset();
  EXPECT_FALSE(pyramid.build(gone, kept, 3, 0));
}

// The base is level 0 and is stored whatever the count, so a count of 0 does not give an empty
// pyramid.
TEST_F(PyramidTest, CountsOfZeroOrOneKeepTheBaseAlone) {
  for (const int count : {0, 1}) {
    xPyramid pyramid;
    EXPECT_TRUE(pyramid.build(device, base(8, 8), count, 0));
    EXPECT_EQ(pyramid.levels().size(), 1u);
  }
}

TEST_F(PyramidTest, BuildLevelsStopsAtTheFirstFailure) {
  // Pixels of 0 bytes lay out rows of 0 bytes, which no device allocates.
  xImageDesc d = yccDesc(8, 8);
  // The base keeps the pitch of 64 computed earlier and has real storage, so it is accepted. Level
  // 1 lays out its own pitch from a pixel size of 0 and cannot be allocated.
  d.pixelSize = 0;
  const auto frame = std::make_shared<xImage>(d, std::make_unique<xDataBuffer>(std::uint64_t{64}));
  xPyramid pyramid;
  EXPECT_FALSE(pyramid.build(device, frame, 4, 0));
  // The failed level stays in the list as a null entry and levels 2 and 3 are not tried. After a
  // failed build, levels() must be checked for null before use.
  ASSERT_EQ(pyramid.levels().size(), 2u);
  EXPECT_FALSE(pyramid.levels()[1]);
  EXPECT_FALSE(pyramid.buildLevels(device, 4)) << "more than one level";
}

// Call number i reads level i and writes level i + 1, and its rows and columns are those of the
// output. A count of 3 therefore needs two calls, 0 to 1 and 1 to 2, and all eight levels need
// seven.
TEST_F(PyramidTest, DownsampleQueuesOneCallPerLevelBelowTheCount) {
  xPyramid pyramid;
  ASSERT_TRUE(pyramid.build(device, base(64, 48), 8, 0));
  const auto kernel = device->createKernel();
  ASSERT_TRUE(pyramid.downsample(kernel.get(), 3));
  ASSERT_EQ(kernel->calls().size(), 2u);
  for (const auto& [index, call] : kernel->calls()) {
    const auto& output = pyramid.levels()[index + 1];
    EXPECT_EQ(call.publicName, "process_scaleDown2Average2x_2YCC");
    EXPECT_EQ(call.rows, output->desc().height);
    EXPECT_EQ(call.columns, output->desc().width);
    ASSERT_EQ(call.args.size(), 2u);
    EXPECT_EQ(call.args[0].input, 1);
    EXPECT_EQ(std::get<kArgImage>(call.args[0].value).image.lock(), pyramid.levels()[index]);
    EXPECT_EQ(call.args[1].input, 0);
    EXPECT_EQ(std::get<kArgImage>(call.args[1].value).image.lock(), output);
  }
  const auto all = device->createKernel();
  ASSERT_TRUE(pyramid.downsampleAll(all.get()));
  EXPECT_EQ(all->calls().size(), 7u);
}

// A pyramid without levels and a null kernel are failures, while a single level with nothing to
// reduce is a success that queues no call.
TEST_F(PyramidTest, DownsampleEdgeCases) {
  xPyramid empty;
  const auto kernel = device->createKernel();
  EXPECT_FALSE(empty.downsample(kernel.get(), 0));
  xPyramid single;
  ASSERT_TRUE(single.build(device, base(8, 8), 1, 0));
  EXPECT_FALSE(single.downsample(nullptr, 0));
  EXPECT_TRUE(single.downsample(kernel.get(), 0));
  EXPECT_TRUE(kernel->calls().empty());
}

TEST_F(PyramidTest, ExecutedLevelsAreReducedFromTheFinishedLevelAbove) {
  // The catalogue's stand-in reduction takes pixel (2r, 2c); level 2 therefore holds the
  // base pixels at (4r, 4c) only if level 1 was complete before level 2 was made.
  const int width = 64, height = 256;
  const auto image = base(width, height);
  for (int r = 0; r < height; ++r) {
    // The pitch is in bytes, so the row is found on a byte pointer and only then treated as 8-byte
    // pixels.
    auto* row = reinterpret_cast<std::uint64_t*>(static_cast<std::uint8_t*>(image->storage()->data()) +
                                                 r * image->desc().pitch);
    // The width is below 1000, so row * 1000 + column is different for each pixel, and a wrong
    // value in level 2 shows which base pixel it came from.
    for (int c = 0; c < width; ++c) row[c] = static_cast<std::uint64_t>(r) * 1000 + c;
  }
  xPyramid pyramid;
  ASSERT_TRUE(pyramid.build(device, image, 3, 0));
  const auto kernel = device->createKernel();
  ASSERT_TRUE(pyramid.downsample(kernel.get(), 3));
  ASSERT_TRUE(kernel->execute());
  const auto& level2 = pyramid.levels()[2];
  for (int r = 0; r < level2->desc().height; ++r) {
    const auto* row = reinterpret_cast<const std::uint64_t*>(
        static_cast<const std::uint8_t*>(level2->storage()->data()) + r * level2->desc().pitch);
    // The clamp matters for the last row: the heights run 256, 129, 65, so row 64 of level 2 reads
    // row 128 of level 1, which would want base row 256 and gets 255. Columns run 64, 32, 16 and
    // reach only 4 * 15 = 60.
    const int baseRow = std::min(4 * r, height - 1);
    for (int c = 0; c < level2->desc().width; ++c) {
      ASSERT_EQ(row[c], static_cast<std::uint64_t>(baseRow) * 1000 + std::min(4 * c, width - 1))
          << "row " << r << " column " << c;
    }
  }
}

TEST_F(PyramidTest, CopiesOfEveryLevel) {
  xPyramid pyramid;
  ASSERT_TRUE(pyramid.build(device, base(16, 16), 3, 7));
  const std::unique_ptr<xPyramid> copies[] = {pyramid.keep(), pyramid.clone(), pyramid.view(),
                                              pyramid.copyTo(device)};
  for (const auto& copy : copies) {
    ASSERT_TRUE(copy);
    // The tag of 7 is not copied, so a copy numbers its levels from 0 until it is given a tag of
    // its own.
    EXPECT_EQ(copy->tag(), 0u);
    ASSERT_EQ(copy->levels().size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(copy->levels()[i]->desc(), pyramid.levels()[i]->desc());
    }
  }
  // keep() shares the bytes with the original, so writing through either changes both; clone() has
  // its own.
  EXPECT_EQ(copies[0]->levels()[1]->storage()->data(), pyramid.levels()[1]->storage()->data());
  EXPECT_NE(copies[1]->levels()[1]->storage()->data(), pyramid.levels()[1]->storage()->data());
}

// Level 1 is null here, left by the failed build. Copying is all or nothing: the usable base is
// not returned alone, so a copy that exists has an image at each level.
TEST_F(PyramidTest, CopiesFailWhenALevelGivesNoImage) {
  xPyramid unallocatedLevel;
  xImageDesc d = yccDesc(8, 8);
  d.pixelSize = 0;
  ASSERT_FALSE(unallocatedLevel.build(
      device, std::make_shared<xImage>(d, std::make_unique<xDataBuffer>(std::uint64_t{64})), 2, 0));
  EXPECT_FALSE(unallocatedLevel.keep());
  EXPECT_FALSE(unallocatedLevel.clone());
  EXPECT_FALSE(unallocatedLevel.view());
  EXPECT_FALSE(unallocatedLevel.copyTo(device));
}

// level() subtracts the tag from the index: with a tag of 2 and three levels, 2 to 4 give levels 0
// to 2. An index below the tag, such as 1, or past the end, such as 5, gives null instead of
// reading outside the list.
TEST_F(PyramidTest, LevelsAreNumberedFromTheTag) {
  xPyramid pyramid;
  ASSERT_TRUE(pyramid.build(device, base(64, 32), 3, 2));
  const struct {
    std::int64_t index;
    int expectedLevel;  // -1: null
  } cases[] = {{0, -1}, {1, -1}, {2, 0}, {3, 1}, {4, 2}, {5, -1}};
  for (const auto& c : cases) {
    const auto image = pyramid.level(c.index);
    if (c.expectedLevel < 0) {
      EXPECT_EQ(image, nullptr) << c.index;
    } else {
      EXPECT_EQ(image, pyramid.levels()[c.expectedLevel]) << c.index;
    }
  }
  EXPECT_EQ(xPyramid{}.level(0), nullptr);
}

}  // namespace
}  // namespace parallelsdk
