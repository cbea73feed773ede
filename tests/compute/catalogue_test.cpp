// Copyright Quorvane. All rights reserved.
// A build's rows made from a shared list and its key runs: the key text, which list entry
// lands at which key, and the catalogue those rows give.
#include "compute/catalogue.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "test_bodies.h"

namespace parallelsdk {
namespace {

TEST(KernelKey, IsFuncAndTheNumberInDecimal) {
  struct Case {
    std::uint32_t n;
    std::string_view key;
  };
  for (const Case& c : std::to_array<Case>({
           {0, "func_0"},
           {7, "func_7"},
           {10, "func_10"},
           {99, "func_99"},
           {100, "func_100"},
           {126, "func_126"},
           {999, "func_999"},
       })) {
    EXPECT_EQ(kernelKey(c.n), c.key) << c.n;
  }
}

constexpr auto kList = std::to_array<xListedKernel>({
    {"process_listWriteRow", test::writeRowBody, pixelBody(kOutImage)},
    {"process_listFlipRows", test::flipRowsBody, pixelBody(kInImage, kOutImage)},
    {"process_listCountRows", test::countRowsBody, rowBody(kOutBuffer)},
    {"process_listStamp", test::stampBody, rowBody(kOutBuffer, kBlock<std::int32_t>)},
});

// Entry 3 is left out, entry 1 sits under two keys, and the keys have gaps.
constexpr auto kRuns = std::to_array<xKeyRun>({{1, 7, 2}, {0, 20, 1}, {1, 30, 1}});

constexpr auto kOwn = std::to_array<xKernelRow>({
    {"func_0", "process_ownThreadId", test::threadIdBody, rowBody(kOutBuffer)},
});

constexpr auto kTable = joinRows(kOwn, keyedRows<kList, kRuns>());

TEST(KeyedRows, PlaceEachRunsEntriesAtConsecutiveKeys) {
  struct Expected {
    std::string_view key;
    std::string_view publicName;
    xKernelBody body;
    std::uint32_t paramCount;
  };
  const Expected expected[] = {
      {"func_0", "process_ownThreadId", test::threadIdBody, 1},
      {"func_7", "process_listFlipRows", test::flipRowsBody, 2},
      {"func_8", "process_listCountRows", test::countRowsBody, 1},
      {"func_20", "process_listWriteRow", test::writeRowBody, 1},
      {"func_30", "process_listFlipRows", test::flipRowsBody, 2},
  };
  ASSERT_EQ(kTable.size(), std::size(expected));
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    EXPECT_EQ(kTable[i].key, expected[i].key) << i;
    EXPECT_EQ(kTable[i].publicName, expected[i].publicName) << i;
    EXPECT_EQ(kTable[i].body, expected[i].body) << i;
    EXPECT_EQ(kTable[i].signature.count, expected[i].paramCount) << i;
  }
}

TEST(KeyedRows, AnEntryUnderTwoKeysRunsOneRowLoop) {
  static constexpr auto kEntries = catalogueEntries<kTable>();
  ASSERT_EQ(kEntries.size(), 5u);
  EXPECT_EQ(kEntries[1].key, "func_7");
  EXPECT_EQ(kEntries[4].key, "func_30");
  EXPECT_EQ(kEntries[1].loop, kEntries[4].loop);
  EXPECT_NE(kEntries[1].loop, kEntries[2].loop);
}

}  // namespace
}  // namespace parallelsdk
