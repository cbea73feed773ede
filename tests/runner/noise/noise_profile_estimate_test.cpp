// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_profile_estimate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "compute/cpu_device.h"
#include "compute/pyramid.h"
#include "runner/noise/ycc_test_image.h"
#include "support/thread_starts.h"

namespace mz {
namespace {

using ::testing::ElementsAreArray;
using Curve = std::array<std::int32_t, kNoiseProfileBands>;

Curve curveOf(const NoiseProfileLevel& level, std::int32_t channel) {
  Curve out{};
  for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) out[b] = level.value[b][channel];
  return out;
}

void setCurve(NoiseProfileLevel& level, std::int32_t channel, const Curve& values) {
  for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) level.value[b][channel] = values[b];
}

// A tile entry whose weighted mean, after the division by 16, is `amplitude`.
void measure(TileLevelStats& s, std::int32_t band, std::int32_t channel, std::int32_t amplitude) {
  s.value[band][channel] = 16 * amplitude * 4;
  s.weight[band][channel] = 4;
  s.count[band][channel] = 4;
}

TEST(CombineTileProfiles, LevelsWithoutFlatBlocksEndAtOneEverywhere) {
  NoiseProfile profile;
  combineTileProfiles(profile, std::vector<TileProfile>(2), 2, true, false);
  EXPECT_EQ(profile.levelCount, 2);
  for (std::int32_t c = 0; c < 2; ++c) {
    for (std::int32_t k = 0; k < kNoiseProfileChannels; ++k) {
      for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) {
        EXPECT_EQ(profile.levels[c].value[b][k], 1);
        EXPECT_EQ(profile.levels[c].weight[b][k], 1);
      }
    }
  }
  EXPECT_EQ(profile.levels[9].bandCount, 11);
  EXPECT_EQ(profile.levels[9].levelIndex, 9);
}

// Level 1's red difference measured in bands 2 (160) and 6 (480) only, under a finer
// level that allows more: the other bands are filled from the nearest measured ones, the
// nearer counting more; past the last measurement a fraction of it carries on.
TEST(CombineTileProfiles, GapsAreFilledFromTheNearestMeasuredBands) {
  std::vector<TileProfile> tiles(1);
  for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) {
    for (std::int32_t k = 0; k < kNoiseProfileChannels; ++k) measure(tiles[0].levels[0], b, k, 1000);
  }
  measure(tiles[0].levels[1], 2, 1, 160);
  measure(tiles[0].levels[1], 6, 1, 480);
  NoiseProfile profile;
  combineTileProfiles(profile, tiles, 2, true, false);
  EXPECT_THAT(curveOf(profile.levels[1], 1),
              ElementsAreArray({106, 124, 160, 240, 320, 400, 480, 403, 336, 288, 288}));
  EXPECT_EQ(profile.levels[1].weight[2][1], 4);
  EXPECT_EQ(profile.levels[1].weight[3][1], 1);
}

// The level-0 luma fit: a straight measured curve is kept; a curve whose fit lands
// exactly on the mean of the measurements (bands 3 and 7 here) keeps the measurement
// there rather than dividing by a zero distance.
TEST(CombineTileProfiles, LumaFitOfLevelZero) {
  struct Case {
    const char* name;
    Curve measured;
    Curve expected;
  };
  for (const Case& c : std::vector<Case>{
           {"straight", {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30},
            {10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
           {"fit on the mean", {6, 6, 6, 4, 6, 6, 6, 8, 6, 6, 6}, {6, 6, 6, 4, 6, 6, 6, 8, 6, 6, 6}},
       }) {
    SCOPED_TRACE(c.name);
    std::vector<TileProfile> tiles(1);
    for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) {
      measure(tiles[0].levels[0], b, 0, c.measured[b]);
    }
    NoiseProfile profile;
    combineTileProfiles(profile, tiles, 1, true, true);
    EXPECT_TRUE(profile.lumaOnly);
    EXPECT_THAT(curveOf(profile.levels[0], 0), ElementsAreArray(c.expected));
  }
}

// Tile sums that pass the 32-bit range still give their mean.
TEST(CombineTileProfiles, SumsOverTilesDoNotOverflow) {
  std::vector<TileProfile> tiles(3);
  for (TileProfile& t : tiles) {
    t.levels[0].value[5][0] = 2'000'000'000;
    t.levels[0].weight[5][0] = 1'000'000'000;
    t.levels[0].count[5][0] = 100;
  }
  NoiseProfile profile;
  combineTileProfiles(profile, tiles, 1, false, true);
  EXPECT_EQ(profile.levels[0].value[5][0], 2);
  EXPECT_EQ(profile.levels[0].weight[5][0], 300);
}

TEST(SmoothBandCurves, Curves) {
  struct Case {
    const char* name;
    bool twice;
    Curve in;
    Curve out;
  };
  const Curve constant = {700, 700, 700, 700, 700, 700, 700, 700, 700, 700, 700};
  for (const Case& c : std::vector<Case>{
           {"constant", true, constant, constant},
           {"spike", false, {0, 0, 0, 0, 0, 160, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 53, 0, 0, 0, 0, 0}},
           // 16 x 37 / 2 = 296 = 18 + 8/16: eight sixteenths round down.
           {"ends", false, {10, 27, 27, 27, 27, 27, 27, 27, 27, 27, 27},
            {18, 21, 27, 27, 27, 27, 27, 27, 27, 27, 27}},
           {"cut", false, {30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000, 30000},
            {21906, 21906, 21906, 21906, 21906, 21906, 21906, 21906, 21906, 21906, 21906}},
       }) {
    SCOPED_TRACE(c.name);
    NoiseProfile profile;
    profile.levelCount = 1;
    for (std::int32_t k = 0; k < kNoiseProfileChannels; ++k) setCurve(profile.levels[0], k, c.in);
    setCurve(profile.levels[1], 0, c.in);  // past levelCount: left alone
    smoothBandCurves(profile, c.twice);
    for (std::int32_t k = 0; k < kNoiseProfileChannels; ++k) {
      EXPECT_THAT(curveOf(profile.levels[0], k), ElementsAreArray(c.out));
    }
    EXPECT_THAT(curveOf(profile.levels[1], 0), ElementsAreArray(c.in));
  }
}

// Two levels with luma weight 8 in every level-0 band and colour weights 4 + 4 on level 1:
// the average everywhere, so luma stays; level 1's darkest colour bands are cut.
// Band 9 with twice the level-0 evidence gains (100 x 16 / 8 - 100) x 2 x 2 / 22 / 2.
TEST(BoostPopulatedBands, RaisesBandsWithMoreEvidence) {
  NoiseProfile profile;
  profile.levelCount = 2;
  for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) {
    for (std::int32_t c = 0; c < 2; ++c) {
      for (std::int32_t k = 0; k < kNoiseProfileChannels; ++k) {
        profile.levels[c].value[b][k] = 100;
        profile.levels[c].weight[b][k] = k == 0 ? 8 : 4;
      }
    }
  }
  profile.levels[0].weight[9][0] = 16;
  NoiseProfile single = profile;
  single.levelCount = 1;
  NoiseProfile sparse = profile;
  for (std::int32_t b = 0; b < 8; ++b) sparse.levels[0].weight[b][0] = 0;

  boostPopulatedBands(&profile);
  EXPECT_EQ(profile.levels[0].value[9][0], 109);
  EXPECT_EQ(profile.levels[0].value[8][0], 100);
  EXPECT_EQ(profile.levels[0].value[0][1], 100);
  EXPECT_EQ(profile.levels[1].value[0][1], 50);
  EXPECT_EQ(profile.levels[1].value[1][2], 75);

  for (NoiseProfile* unchanged : {&single, &sparse}) {
    const NoiseProfile before = *unchanged;
    boostPopulatedBands(unchanged);
    for (std::int32_t c = 0; c < 2; ++c) {
      EXPECT_THAT(curveOf(unchanged->levels[c], 0), ElementsAreArray(curveOf(before.levels[c], 0)));
      EXPECT_THAT(curveOf(unchanged->levels[c], 1), ElementsAreArray(curveOf(before.levels[c], 1)));
    }
  }
  boostPopulatedBands(nullptr);
}

TEST(MergeNoiseProfiles, BlendsTheWeightedAndThePlainMean) {
  NoiseProfile a;
  a.levelCount = 2;
  a.levels[0].value[3][1] = 10;
  a.levels[0].weight[3][1] = 3;
  a.levels[1].value[4][0] = 7;
  NoiseProfile b = a;
  b.levels[0].value[3][1] = 20;
  b.levels[0].weight[3][1] = 1;

  const NoiseProfile merged = mergeNoiseProfiles(a, b);
  EXPECT_EQ(merged.levels[0].value[3][1], 14);  // 50 / 8 + 7.5, rounded
  EXPECT_EQ(merged.levels[1].value[4][0], 7);   // equal values stay
  EXPECT_EQ(merged.levels[0].weight[3][1], 3);  // A's weights

  NoiseProfile none;
  const NoiseProfile unchanged = mergeNoiseProfiles(a, none);
  EXPECT_EQ(unchanged.levels[0].value[3][1], 10);
  EXPECT_EQ(unchanged.levelCount, 2);
}

TEST(FormatNoiseProfile, Texts) {
  EXPECT_THAT(formatNoiseProfile(NoiseProfile{}), ElementsAreArray({"\n", "\n", "\n"}));
  NoiseProfile p;
  p.levelCount = 2;
  setCurve(p.levels[0], 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  setCurve(p.levels[1], 0, {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 21906});
  setCurve(p.levels[0], 2, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  const auto texts = formatNoiseProfile(p);
  EXPECT_EQ(texts[0], "0,1,2,3,4,5,6,7,8,9,10,\n-1,0,0,0,0,0,0,0,0,0,21906,\n\n");
  EXPECT_EQ(texts[1], "0,0,0,0,0,0,0,0,0,0,0,\n0,0,0,0,0,0,0,0,0,0,0,\n\n");
  EXPECT_EQ(texts[2], "5,5,5,5,5,5,5,5,5,5,5,\n0,0,0,0,0,0,0,0,0,0,0,\n\n");
}

TEST(BuildNoiseProfile, NothingToMeasureGivesTheEmptyProfile) {
  EXPECT_EQ(buildNoiseProfile(nullptr).levelCount, 0);
  parallelsdk::xPyramid empty;
  EXPECT_EQ(buildNoiseProfile(&empty).levelCount, 0);
}

// A flat frame smaller than a tile, one level: one tile; no step anywhere, so every value
// ends at its floor of 1 and every weight at least 1.
TEST(BuildNoiseProfile, OneLevelSmallFrame) {
  auto device = std::make_shared<parallelsdk::xCPUDevice>(1);
  parallelsdk::xPyramid pyramid;
  ASSERT_TRUE(pyramid.build(device, test::uniformImage(100, 60, test::ycc(20000, 0, 0)), 1, 0));
  const NoiseProfile p = buildNoiseProfile(&pyramid);
  EXPECT_EQ(p.levelCount, 1);
  EXPECT_FALSE(p.lumaOnly);
  for (std::int32_t b = 0; b < kNoiseProfileBands; ++b) {
    for (std::int32_t k = 0; k < kNoiseProfileChannels; ++k) {
      EXPECT_EQ(p.levels[0].value[b][k], 1);
      EXPECT_GE(p.levels[0].weight[b][k], 1);
    }
  }
  EXPECT_GT(p.levels[0].weight[4][0], 1);
}

// One level of six tiles (3 x 2, one of them 552 columns wide): a luma ramp with seeded
// noise on it.
std::unique_ptr<parallelsdk::xPyramid> noisyRamp() {
  std::mt19937 random(20240612);
  const auto difference = [](std::uint32_t bits) {
    return static_cast<std::int16_t>(static_cast<std::int32_t>(bits % 120) - 60);
  };
  const auto image = test::yccImage(2600, 2100, [&](std::int32_t, std::int32_t c) {
    const std::uint32_t bits = random();
    const std::int32_t luma = 2000 + c * 15 + static_cast<std::int32_t>(bits % 400);
    return test::ycc(static_cast<std::uint16_t>(luma), difference(bits >> 9),
                     difference(bits >> 17));
  });
  auto pyramid = std::make_unique<parallelsdk::xPyramid>();
  pyramid->build(std::make_shared<parallelsdk::xCPUDevice>(1), image, 1, 0);
  return pyramid;
}

void expectSameBytes(const NoiseProfile& a, const NoiseProfile& b) {
  EXPECT_EQ(a.levelCount, b.levelCount);
  EXPECT_EQ(a.lumaOnly, b.lumaOnly);
  for (std::int32_t i = 0; i < kNoiseProfileLevels; ++i) {
    EXPECT_EQ(std::memcmp(&a.levels[i], &b.levels[i], sizeof(NoiseProfileLevel)), 0)
        << "level " << i;
  }
}

TEST(BuildNoiseProfile, OneWorkerDoingEveryTileGivesTheSameBytesAsOneWorkerPerTile) {
  const auto pyramid = noisyRamp();
  const NoiseProfile perTile = buildNoiseProfile(pyramid.get());
  ASSERT_EQ(perTile.levelCount, 1);
  const std::int32_t* values = &perTile.levels[0].value[0][0];
  ASSERT_GT(*std::max_element(values, values + kNoiseProfileBands * kNoiseProfileChannels), 1)
      << "the noise was measured";
  const qv::test::OneWorkerAtATime oneWorker;
  expectSameBytes(buildNoiseProfile(pyramid.get()), perTile);
}

// Whether no tile worker, some or all but the last could be started, the estimate is the
// empty profile, as for a frame without anything to measure, and nothing is thrown.
TEST(BuildNoiseProfile, ATileWorkerThatCannotStartGivesTheEmptyProfile) {
  const auto pyramid = noisyRamp();
  for (const int allowed : {0, 2, 5}) {
    SCOPED_TRACE(testing::Message() << allowed << " of 6 workers start");
    const qv::test::LimitedThreadStarts starts(allowed);
    NoiseProfile profile;
    profile.levelCount = -1;
    EXPECT_NO_THROW(profile = buildNoiseProfile(pyramid.get()));
    expectSameBytes(profile, NoiseProfile{});
  }
}

}  // namespace
}  // namespace mz
