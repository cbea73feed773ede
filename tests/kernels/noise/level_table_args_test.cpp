// Copyright Quorvane. All rights reserved.
#include "kernels/noise/level_table_args.h"

#include <array>

#include <gtest/gtest.h>

namespace mz {
namespace {

TEST(NoiseTableIndex, BinsOfALevelAndTheTablesEnd) {
  struct Case {
    std::int32_t level;
    std::int32_t luma;
    std::int32_t index;
  };
  for (const Case& c : std::to_array<Case>({
           {0, 0, 0},
           {0, -5000, 0},           // negative luma sits in the first bin
           {2, 2047, 46},
           {2, 2048, 47},
           {3, 45056, 3 * 23 + 22},  // last bin of a level
           {3, 47104, 4 * 23},       // runs on into the next level's first bin
           {9, 0, 207},
           {9, 47104, 229},  // super-white on the last level stops at the last entry
           {9, 65535, 229},
           {-1, 100, 0},
           {2147483647, 0, 229},  // a level far past the table cannot overflow the index
       })) {
    EXPECT_EQ(noiseTableIndex(c.level, c.luma), c.index) << c.level << " " << c.luma;
  }
}

TEST(NoiseTableEntry, ReadsNoFurtherThanTheBuffer) {
  NoiseLevelTable table{};
  for (std::int32_t i = 0; i < kNoiseTableEntries; ++i) table.entries[i] = {i, -i, 2 * i, 7};
  EXPECT_EQ(noiseTableEntry(&table, sizeof table, 1, 4096).luma, 25);
  EXPECT_EQ(noiseTableEntry(&table, sizeof table, 9, 65535).luma, 229);
  EXPECT_EQ(noiseTableEntry(&table, 5 * sizeof(NoiseLevelEntry), 1, 0).luma, 4);
  EXPECT_EQ(noiseTableEntry(&table, 15, 0, 0).luma, 0);
  EXPECT_EQ(noiseTableEntry(nullptr, sizeof table, 0, 0).blue, 0);
}

}  // namespace
}  // namespace mz
