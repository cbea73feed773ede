// Copyright Quorvane. All rights reserved.
#include "runner/noise/profile_tile_analysis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/pyramid.h"
#include "runner/noise/ycc_test_image.h"

namespace mz {
namespace {

using parallelsdk::xImage;
using test::ycc;
using test::YccPixel;

// Every 8 x 8 block of a w x h tile (block step 1).
std::vector<BlockRect> allBlocks(std::int32_t w, std::int32_t h) {
  std::vector<BlockRect> blocks;
  for (std::int32_t r = 0; r < h / 8; ++r) {
    for (std::int32_t c = 0; c < w / 8; ++c) {
      blocks.push_back({8 * c, 8 * r, 8 * c + 8 >= w ? w - 1 : 8 * c + 8,
                        8 * r + 8 >= h ? h - 1 : 8 * r + 8});
    }
  }
  return blocks;
}

TileLevelStats analyze(const std::shared_ptr<xImage>& image, std::int32_t level, bool lumaOnly) {
  const TileGrid grid(1024, 1024, image);
  return analyzeTileLevel(grid, 0, 0, level, lumaOnly,
                          allBlocks(image->desc().width, image->desc().height));
}

void expectOnlyBand(const TileLevelStats& s, std::int32_t band, std::int32_t channel,
                    std::int32_t weight) {
  for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) {
    SCOPED_TRACE(testing::Message() << "band " << b << " channel " << channel);
    EXPECT_EQ(s.value[b][channel], 0);
    EXPECT_EQ(s.weight[b][channel], b == band ? weight : 0);
    EXPECT_EQ(s.count[b][channel], b == band ? weight : 0);
  }
}

// A flat 64 x 64 tile: all 64 blocks pass in the first pass, with luma weight 4 x LY and
// colour weight LC / 16 each; L is the band's weight sum / 256 and every measure is 0.
// The band comes from the halved luma; a negative luma is black (band 0) and luma past
// the last band's range (super-white) is band 10.
TEST(ProfileTileAnalysis, FlatTilePassesEveryBlockInTheFirstPass) {
  struct Case {
    const char* name;
    YccPixel pixel;
    std::int32_t level;
    std::int32_t band;
    std::int32_t lumaL;   // 64 x min(4 x LY, 2048) / 256
    std::int32_t colorL;  // 64 x (LC >> 4) / 256, at least 1
  };
  for (const Case& c : std::vector<Case>{
           {"mid grey, level 0", ycc(20000, 100, -100), 0, 4, 64 * 768 / 256, 64 * 16 / 256},
           {"black, level 1", ycc(1000, 0, 0), 1, 0, 64 * 192 / 256, 64 * 16 / 256},
           {"negative luma", ycc(5000, 0, 0, true), 0, 0, 64 * 768 / 256, 4},
           {"super-white", ycc(65535, 0, 0), 0, 10, 64 * 768 / 256, 4},
           {"level 7 keeps level 5's limits", ycc(30000, 0, 0), 7, 7, 64 * 24 / 256, 1},
       }) {
    SCOPED_TRACE(c.name);
    const TileLevelStats s = analyze(test::uniformImage(64, 64, c.pixel), c.level, false);
    expectOnlyBand(s, c.band, 0, c.lumaL);
    expectOnlyBand(s, c.band, 1, c.colorL);
    expectOnlyBand(s, c.band, 2, c.colorL);
  }
}

TEST(ProfileTileAnalysis, LumaOnlyLeavesTheColourChannelsZero) {
  const TileLevelStats s = analyze(test::uniformImage(64, 64, ycc(20000, 50, 50)), 0, true);
  expectOnlyBand(s, 4, 0, 192);
  expectOnlyBand(s, 4, 1, 0);
  expectOnlyBand(s, 4, 2, 0);
}

// Columns alternate between black and bright every four pixels: the neighbour means of a
// block's sample points differ by thousands, beyond even the third pass's limits.
TEST(ProfileTileAnalysis, TexturedTileFindsNothingInThreePasses) {
  const auto image = test::yccImage(64, 64, [](std::int32_t, std::int32_t c) {
    return c % 8 < 4 ? ycc(0, 0, 0) : ycc(60000, 8000, -8000);
  });
  const TileLevelStats s = analyze(image, 0, false);
  const TileLevelStats zero;
  for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) {
    for (std::int32_t ch = 0; ch < kNoiseProfileChannels; ++ch) {
      EXPECT_EQ(s.value[b][ch], zero.value[b][ch]);
      EXPECT_EQ(s.weight[b][ch], 0);
      EXPECT_EQ(s.count[b][ch], 0);
    }
  }
}

// Luma noise of a known amplitude: rows alternate between two levels 2 x a apart, so on
// level 0 (neighbours two pixels away) every vertical or diagonal step is a (halved) and
// every horizontal one 0; the largest step, and so the measure, is a.
TEST(ProfileTileAnalysis, StripedTileMeasuresItsStep) {
  const auto image = test::yccImage(64, 64, [](std::int32_t r, std::int32_t) {
    return ycc(static_cast<std::uint16_t>(r % 4 < 2 ? 20000 : 20040), 0, 0);
  });
  const TileLevelStats s = analyze(image, 0, true);
  ASSERT_GT(s.weight[4][0], 0);
  EXPECT_EQ(s.value[4][0], s.weight[4][0] * 20);
}

TEST(ProfileTileAnalysis, SortMovesCompanionsWithTheirValues) {
  std::vector<std::int32_t> values = {9, 3, 7, 5, 5, 1};
  std::vector<std::int32_t> a = {0, 1, 2, 3, 4, 5};
  std::vector<std::int32_t> b = {90, 30, 70, 50, 50, 10};
  sortDescendingWithCompanions(values.data(), a.data(), b.data(), 1, 4);
  EXPECT_EQ(values, (std::vector<std::int32_t>{9, 7, 5, 5, 3, 1}));
  EXPECT_EQ(b, (std::vector<std::int32_t>{90, 70, 50, 50, 30, 10}));
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[4], 1);
  EXPECT_EQ(a[5], 5);
}

// A pyramid of a flat 40 x 30 frame: one tile, reached on every level whose tile is at
// least 8 x 8 (levels 0 .. 2: 40x30, 20x16, 10x9); coarser levels stay zero.
TEST(ProfileTileAnalysis, EveryLevelOfASmallPyramidIsOneTile) {
  auto device = std::make_shared<parallelsdk::xCPUDevice>(1);
  parallelsdk::xPyramid pyramid;
  ASSERT_TRUE(pyramid.build(device, test::uniformImage(40, 30, ycc(20000, 0, 0)), 5, 0));
  for (const auto& level : pyramid.levels()) {
    for (std::int32_t r = 0; r < level->desc().height; ++r) {
      YccPixel* row = test::pixelRow(*level, r);
      for (std::int32_t c = 0; c < level->desc().width; ++c) row[c] = ycc(20000, 0, 0);
    }
  }
  const TileProfile p = analyzeProfileTile(&pyramid, 1024, 1024, 0, 0, false);
  EXPECT_GT(p.levels[0].weight[4][0], 0);
  EXPECT_GT(p.levels[1].weight[4][0], 0);
  EXPECT_GT(p.levels[2].weight[4][1], 0);
  EXPECT_EQ(p.levels[3].weight[4][0], 0);  // 5 x 5
  const TileProfile outside = analyzeProfileTile(&pyramid, 1024, 1024, 1, 0, false);
  EXPECT_EQ(outside.levels[0].weight[4][0], 0);
  EXPECT_EQ(analyzeProfileTile(nullptr, 1024, 1024, 0, 0, false).levels[0].weight[4][0], 0);
}

}  // namespace
}  // namespace mz
