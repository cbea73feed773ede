// Copyright Quorvane. All rights reserved.
#include "runner/noise/noise_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "compute/cpu_device.h"

namespace mz {
namespace {

// Checks the integer arithmetic that turns a NoiseRecord and a noise profile into two tables: edge
// thresholds for the smoothing and strengths for the combine. The values pass through per-level
// settings by band, and the tables then spread the bands over finer tonal bins, so some tests read
// the settings directly and others the finished entries. Tables start out filled with a known byte
// pattern, which separates an entry written as zero from one left alone. The last tests cover the
// fill of a context's host tables and the inputs that must leave them untouched.
constexpr std::int32_t kGarbage = 0x5A5A5A5A;

// The record as the default controls leave it: both filters at 80 are stored as 114.
NoiseRecord defaultRecord() {
  NoiseRecord record;
  record.lumaFilter = 114;
  record.colorFilter = 114;
  return record;
}

// Both tables, starting from bytes no fill writes.
struct Tables {
  Tables() {
    // Four bytes of 0x5A read as one 32-bit word are exactly kGarbage, so a field that still
    // equals it was not written.
    std::memset(&edge, 0x5A, sizeof edge);
    std::memset(&combine, 0x5A, sizeof combine);
  }
  const NoiseLevelEntry& edgeAt(std::int32_t level, std::int32_t bin) const {
    // The entries form one flat array with the bins of a level side by side, so a level starts at
    // level x kNoiseTableBins.
    return edge.entries[level * kNoiseTableBins + bin];
  }
  const NoiseLevelEntry& combineAt(std::int32_t level, std::int32_t bin) const {
    return combine.entries[level * kNoiseTableBins + bin];
  }
  NoiseLevelTable edge;
  NoiseLevelTable combine;
};

Tables built(const NoiseRecord& record, const NoiseProfile& profile = builtInNoiseProfile()) {
  Tables tables;
  buildNoiseTables(&tables.edge, &tables.combine, record, profile);
  return tables;
}

struct EntryCase {
  std::int32_t level;
  std::int32_t bin;
  std::int32_t luma;
  std::int32_t red;
  const char* why;
};

// Blue is compared with the red expectation, so these cases hold only for a profile whose red and
// blue values are equal.
void expectEntries(const NoiseLevelTable& table, std::initializer_list<EntryCase> cases) {
  for (const EntryCase& c : cases) {
    const NoiseLevelEntry& entry = table.entries[c.level * kNoiseTableBins + c.bin];
    EXPECT_EQ(entry.luma, c.luma) << c.why;
    EXPECT_EQ(entry.red, c.red) << c.why;
    EXPECT_EQ(entry.blue, c.red) << c.why << " (blue as red: the profile is the same in both)";
  }
}

TEST(NoiseTables, EdgeThresholdsOfTheDefaultSettings) {
  // Level 0 band 0: (100 x 25 / 100) x 64 = 1600, at luma gain 14 and colour gain 8.
  expectEntries(built(defaultRecord()).edge,
                {
                    {0, 0, 5600, 3200, "bin 0 takes band 0"},
                    {0, 1, 5788, 3292, "odd bin: mean of bands 0 and 1 at its own gains"},
                    {0, 2, 5972, 3380, "even bin: band 1"},
                    {0, 20, 4119, 2103, "bin 20: band 10"},
                    {0, 21, 4090, 2074, "bin 21: band 10 alone, at its own gains"},
                    {0, 22, 4061, 2045, "bin 22: band 10 alone"},
                });
}

TEST(NoiseTables, CombineStrengthsFollowTheLevelWeights) {
  NoiseRecord planned = defaultRecord();
  planned.levelPlanWeight = 0;  // frames whose shorter side is 1080 or more
  const Tables tables = built(defaultRecord());
  const Tables large = built(planned);
  struct Case {
    // A reference, so the cases share the two table sets built above, which outlive the loop.
    const Tables& tables;
    std::int32_t level;
    std::int32_t strength;
    const char* why;
  };
  // Level 0 works out as 128 x 120 >> 7 = 120, then 114 x 120 >> 7 = 106, with the fraction of
  // 106.875 dropped.
  for (const Case& c : std::initializer_list<Case>{
           {tables, 0, 106, "level 0: 114 x (128 x 120 >> 7) >> 7"},
           {tables, 1, 114, "levels 1 to 7 at full weight"},
           {tables, 7, 114, "levels 1 to 7 at full weight"},
           {tables, 8, 0, "level 8 is never filtered"},
           {tables, 9, 0, "no profile level: zero"},
           {large, 0, 0, "a level plan weight of 0 turns level 0 off"},
           {large, 1, 114, "and leaves the other levels"},
       }) {
    // The strength does not vary with brightness, so each bin of a level must hold the same value
    // in all three channels.
    for (std::int32_t bin = 0; bin < kNoiseTableBins; ++bin) {
      const NoiseLevelEntry& entry = c.tables.combineAt(c.level, bin);
      EXPECT_EQ(entry.luma, c.strength) << c.why << ", bin " << bin;
      EXPECT_EQ(entry.red, c.strength) << c.why << ", bin " << bin;
      EXPECT_EQ(entry.blue, c.strength) << c.why << ", bin " << bin;
    }
  }
}

TEST(NoiseTables, TonalKnotsShapeTheThresholdsAcrossTheBands) {
  NoiseRecord record = defaultRecord();
  record.shadows = -100;
  record.highlights = 100;
  // Read before the bins and gains are applied. The indices are level, band and channel, with 0
  // for luma and 1 for colour.
  const NoiseLevelSettings levels =
      computeLevelSettings(initNoiseSettings(record), builtInNoiseProfile());
  struct Case {
    std::int32_t band;
    std::int32_t luma;
    const char* why;
  };
  // The percentage is applied to the small profile value before the scaling by 64, so these
  // thresholds are multiples of 64. Band 10 gives 21 x 200 / 100 = 42, and 42 x 64 = 2688.
  // Swapping the two steps would change the rounding.
  for (const Case& c : std::initializer_list<Case>{
           {0, 0, "Shadows -100: factor 0"},
           {1, 384, "on the line from band 0 to band 4: factor 25"},
           {2, 832, "factor 50"},
           {4, 1664, "Midtones: factor 1"},
           {5, 1600, "Midtones"},
           {8, 2432, "two thirds of the way from band 6 to band 9: factor 1.66"},
           {9, 2816, "Highlights +100: factor 2"},
           {10, 2688, "Highlights +100: twice the default 1344"},
       }) {
    EXPECT_EQ(levels.threshold[0][c.band][0], c.luma) << c.why;
  }
  const Tables tables = built(record);
  EXPECT_EQ(tables.edgeAt(0, 0).luma, 0);
  // One more than twice the default entry of 4119, because the fraction is lost only after the
  // doubled threshold has been multiplied by the gain.
  EXPECT_EQ(tables.edgeAt(0, 20).luma, 8239);
  EXPECT_EQ(tables.edgeAt(0, 21).luma, 8180);
}

TEST(NoiseTables, CoarseLevelsTaperTowardsTheBrightBands) {
  const NoiseLevelSettings levels =
      computeLevelSettings(initNoiseSettings(defaultRecord()), builtInNoiseProfile());
  // Level 3: band 0 = 832 and band 10 = 704 before the taper.
  EXPECT_EQ(levels.threshold[3][0][0], 624) << "luma x 96 / 128";
  EXPECT_EQ(levels.threshold[3][10][0], 418) << "luma x 76 / 128";
  EXPECT_EQ(levels.threshold[3][0][1], 748) << "colour x 11 / 11 x 9 / 10";
  EXPECT_EQ(levels.threshold[3][10][1], 345) << "colour x 6 / 11 x 9 / 10";
  EXPECT_EQ(levels.threshold[2][0][0], 1024) << "level 2 is not tapered";
}

TEST(NoiseTables, LevelAndDetailControlsScaleTheLevelsTheyNameAndGrowFasterOnFineLevels) {
  struct Case {
    const char* control;
    // A pointer to the record's field lets one loop set a different control for each case. The
    // "none" case writes 0 to lumaLevel, which leaves the default thresholds.
    std::int32_t NoiseRecord::*field;
    std::int32_t value;
    std::array<std::int32_t, 7> band0Luma;  // levels 0 .. 6
  };
  // Luma 50 on level 0 gives 25 x 187 / 100 = 46, times 64 = 2944. Small at 100 doubles the amount
  // to 200, which grows to 250 on level 1: 20 x 250 / 100 = 50, times 64 = 3200. Level 3 lies
  // between Medium and Large, and each moves it by half, to 150: 13 x 150 / 100 = 19, times 64 =
  // 1216, tapered to 912.
  for (const Case& c : std::initializer_list<Case>{
           {"none", &NoiseRecord::lumaLevel, 0, {1600, 1280, 1024, 624, 480, 384, 288}},
           // An amount of 150 becomes 187 on level 0, 168 on level 1, stays 150 from level 2.
           {"Luma 50", &NoiseRecord::lumaLevel, 50, {2944, 2112, 1536, 912, 720, 576, 432}},
           {"Small", &NoiseRecord::detailSmall, 100, {1600, 3200, 1024, 624, 480, 384, 288}},
           {"Medium", &NoiseRecord::detailMedium, 100, {1600, 1280, 2048, 912, 480, 384, 288}},
           {"Large", &NoiseRecord::detailLarge, 100, {1600, 1280, 1024, 912, 960, 768, 288}},
       }) {
    NoiseRecord record = defaultRecord();
    record.*c.field = c.value;
    const NoiseLevelSettings levels =
        computeLevelSettings(initNoiseSettings(record), builtInNoiseProfile());
    for (std::int32_t level = 0; level < 7; ++level) {
      EXPECT_EQ(levels.threshold[level][0][0], c.band0Luma[level])
          << c.control << ", level " << level;
    }
  }
}

TEST(NoiseTables, EveryLevelPastTheProfileIsWrittenAsZero) {
  NoiseProfile three = builtInNoiseProfile();
  three.levelCount = 3;
  // The built-in profile is expected to have nine levels. Shortening it to three shows that the
  // zeros begin at the profile's own count and not at a fixed level.
  for (const auto& [profile, count] : {std::pair{builtInNoiseProfile(), 9}, std::pair{three, 3}}) {
    const Tables tables = built(defaultRecord(), profile);
    for (std::int32_t level = 0; level < kNoiseTableLevels; ++level) {
      for (std::int32_t bin = 0; bin < kNoiseTableBins; ++bin) {
        for (const NoiseLevelEntry* entry :
             {&tables.edgeAt(level, bin), &tables.combineAt(level, bin)}) {
          EXPECT_EQ(entry->spare, kGarbage) << "the spare word is never written";
          if (level < count) {
            EXPECT_NE(entry->luma, kGarbage);
            // Levels inside the profile only need to have been written; their values are checked
            // in other tests.
            continue;
          }
          EXPECT_EQ(entry->luma, 0) << count << " levels, level " << level;
          EXPECT_EQ(entry->red, 0) << count << " levels, level " << level;
          EXPECT_EQ(entry->blue, 0) << count << " levels, level " << level;
        }
      }
    }
  }
}

TEST(NoiseTables, ATenthProfileLevelGetsThresholdsButNoStrength) {
  NoiseProfile profile = builtInNoiseProfile();
  profile.levelCount = kNoiseProfileLevels;
  // Level 8 is copied so that the tenth level has usable thresholds. Its strength must still be 0,
  // so the combine ignores it even though the edge table is filled.
  profile.levels[9] = profile.levels[8];
  const Tables tables = built(defaultRecord(), profile);
  EXPECT_GT(tables.edgeAt(9, 0).luma, 0);
  EXPECT_EQ(tables.combineAt(9, 0).luma, 0);
}

TEST(NoiseTables, BandsALevelDoesNotHaveStayZero) {
  for (const std::int32_t bands : {5, 1, 0}) {
    NoiseProfile profile = builtInNoiseProfile();
    profile.levels[0].bandCount = bands;
    const NoiseLevelSettings levels =
        computeLevelSettings(initNoiseSettings(defaultRecord()), profile);
    // Starts at the first band the level lacks. With a count of 0 the whole level must be zero,
    // and band 0 is then left out of the check below.
    for (std::int32_t band = bands; band < kNoiseProfileBands; ++band) {
      EXPECT_EQ(levels.threshold[0][band][0], 0) << bands << " bands, band " << band;
      EXPECT_EQ(levels.strength[0][band][0], 0) << bands << " bands, band " << band;
    }
    if (bands > 0) {
      EXPECT_EQ(levels.threshold[0][0][0], 1600) << bands << " bands";
    }
    EXPECT_EQ(levels.threshold[1][10][0], 1088) << "other levels keep their eleven bands";
  }
}

class PrepareNoiseTables : public ::testing::Test {
 protected:
  void SetUp() override {
    parallelsdk::xImageDesc source;
    source.width = 16;
    source.height = 8;
    // 16 pixels of 4 bytes make a tightly packed row of 64 bytes.
    source.pitch = 64;
    source.pixelSize = 4;
    source.format = parallelsdk::kFormatRGBA;
    ASSERT_TRUE(context.allocate(std::make_shared<parallelsdk::xCPUDevice>(1), source, source));
    std::memset(context.hostEdgeTable.get(), 0x5A, sizeof(NoiseLevelTable));
    std::memset(context.hostCombineTable.get(), 0x5A, sizeof(NoiseLevelTable));
  }
  // Looks at luma, red and blue in both tables and skips the spare word, which the fill leaves
  // alone anyway. Both host tables must be allocated, as they are dereferenced here.
  bool untouched() const {
    for (const NoiseLevelTable* table :
         {context.hostEdgeTable.get(), context.hostCombineTable.get()}) {
      for (const NoiseLevelEntry& entry : table->entries) {
        if (entry.luma != kGarbage || entry.red != kGarbage || entry.blue != kGarbage) return false;
      }
    }
    return true;
  }
  MZFilterRunner::Context context;
};

TEST_F(PrepareNoiseTables, FillsTheContextsHostTables) {
  ASSERT_TRUE(prepareNoiseTables(context, builtInNoiseProfile(), defaultRecord()));
  EXPECT_EQ(context.hostEdgeTable->entries[0].luma, 5600);
  EXPECT_EQ(context.hostCombineTable->entries[0].luma, 106);
}

TEST_F(PrepareNoiseTables, AProfileWithoutLevelsWritesNothing) {
  // Both counts run on the same context, so the second also depends on the first having written
  // nothing. A negative count must be refused just like zero.
  for (const std::int32_t count : {0, -1}) {
    NoiseProfile profile = builtInNoiseProfile();
    profile.levelCount = count;
    EXPECT_FALSE(prepareNoiseTables(context, profile, defaultRecord())) << count;
    EXPECT_TRUE(untouched()) << count;
  }
}

TEST_F(PrepareNoiseTables, AContextWithoutHostTablesIsNotPrepared) {
  // One missing table is enough to refuse, even though the edge table is still there.
  context.hostCombineTable.reset();
  EXPECT_FALSE(prepareNoiseTables(context, builtInNoiseProfile(), defaultRecord()));
  MZFilterRunner::Context unallocated;
  EXPECT_FALSE(prepareNoiseTables(unallocated, builtInNoiseProfile(), defaultRecord()));
}

TEST(NoiseTables, BuildWithoutHostBlocksSkipsTheFill) {
  // Zeroed rather than filled with the pattern, so the check below reads 0 if nothing was written;
  // a fill with these settings would have stored 5600.
  NoiseLevelTable edge{};
  buildNoiseTables(&edge, nullptr, defaultRecord(), builtInNoiseProfile());
  EXPECT_EQ(edge.entries[0].luma, 0);
}

}  // namespace
}  // namespace mz
