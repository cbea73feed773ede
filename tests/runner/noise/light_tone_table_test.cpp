// Copyright Quorvane. All rights reserved.
#include "runner/noise/light_tone_table.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace mz {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool isIdentity(const std::vector<std::int32_t>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] != static_cast<std::int32_t>(i)) return false;
  }
  return true;
}

TEST(BuildLightToneTable, IsTheIdentityAtLightZero) {
  for (const float gain : {0.0f, 1.0f, 2.0f, 100.0f, kNaN}) {
    const std::vector<std::int32_t> table = buildLightToneTable(gain, 0.0f);
    ASSERT_EQ(table.size(), kLightToneEntries);
    EXPECT_TRUE(isIdentity(table)) << gain;
  }
}

TEST(BuildLightToneTable, RisesMonotonicallyAndNeverDarkens) {
  struct Case {
    float gain;
    float amount;
  };
  for (const Case& c : std::to_array<Case>({{1.0f, 128.0f},
                                            {2.0f, 64.0f},
                                            {2.0f, 128.0f},
                                            {1.5f, 100.0f},
                                            {10.0f, 128.0f},
                                            {2.0f, 33.0f}})) {
    SCOPED_TRACE(testing::Message() << c.gain << " " << c.amount);
    const std::vector<std::int32_t> table = buildLightToneTable(c.gain, c.amount);
    ASSERT_EQ(table.size(), kLightToneEntries);
    EXPECT_EQ(table.front(), 0);
    EXPECT_EQ(table.back(), 65535);
    bool brightens = false;
    for (std::size_t i = 1; i < table.size(); ++i) {
      ASSERT_GE(table[i], table[i - 1]) << i;
      ASSERT_GE(table[i], static_cast<std::int32_t>(i)) << i;
      ASSERT_LE(table[i], 65535) << i;
      brightens = brightens || table[i] > static_cast<std::int32_t>(i);
    }
    EXPECT_TRUE(brightens);
  }
}

// Entries worked out from 65535 x tanh(i / 65535 x k / 2), k = (min(2.5 gain, 10) x amount
// + 128 - amount) / 128, against the identity.
TEST(BuildLightToneTable, EntriesOfTheCurve) {
  struct Case {
    float gain;
    float amount;
    std::size_t index;
    std::int32_t entry;
  };
  for (const Case& c : std::to_array<Case>({
           {1.0f, 128.0f, 100, 124},  // k = 2.5
           {1.0f, 128.0f, 1000, 1249},
           {1.0f, 128.0f, 32768, 36346},
           {1.0f, 128.0f, 65535, 65535},  // the curve ends below the identity at the top
           {2.0f, 64.0f, 100, 149},       // the pipeline's gain 2: k = 1 + Light / 32 = 3
           {2.0f, 64.0f, 32768, 41624},
           {2.0f, 128.0f, 32768, 55592},  // k = 5
           {5.0f, 128.0f, 1, 4},          // 2.5 gain capped at 10: k = 10
           {5.0f, 128.0f, 32768, 64657},
           {2.0f, 1.0f, 32768, 32768},  // k = 1.03: the tanh never rises above the identity
       })) {
    EXPECT_EQ(buildLightToneTable(c.gain, c.amount)[c.index], c.entry)
        << c.gain << " " << c.amount << " " << c.index;
  }
  EXPECT_EQ(buildLightToneTable(5.0f, 128.0f), buildLightToneTable(4.0f, 128.0f));
}

// A curve that would darken (negative amount) or is not a number keeps the identity; an
// infinitely steep one lifts everything above 0 to white.
TEST(BuildLightToneTable, ArgumentsOutsideTheControlsRange) {
  EXPECT_TRUE(isIdentity(buildLightToneTable(1.0f, -128.0f)));
  EXPECT_TRUE(isIdentity(buildLightToneTable(kNaN, 64.0f)));
  EXPECT_TRUE(isIdentity(buildLightToneTable(2.0f, kNaN)));
  EXPECT_TRUE(isIdentity(buildLightToneTable(2.0f, kInfinity)));
  const std::vector<std::int32_t> steep = buildLightToneTable(1.0f, 3.0e38f);
  EXPECT_EQ(steep[0], 0);
  EXPECT_EQ(steep[1], 65535);
  EXPECT_EQ(steep[65535], 65535);
}

}  // namespace
}  // namespace mz
