// Copyright Quorvane. All rights reserved.
#include "app/value_data.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/session_test_support.h"

namespace {

using qv::app::findValueData;
using qv::app::restoreValues;
using qv::test::storedValue;
using qv::test::storedValues;
using qv::test::Values;

// Four seeds are tried, and the id is checked as a range, because rand() may give different
// sequences on different C libraries.
TEST(CPreview, StartsNamelessWithAnEmptyHistoryAndASmallId) {
  for (unsigned seed : {1u, 2u, 3u, 12345u}) {
    std::srand(seed);
    const CPreview preview;
    EXPECT_GE(preview.getId(), 0);
    EXPECT_LE(preview.getId(), 32767);
    EXPECT_STREQ(preview.getName(), L"");
  }
  CPreview preview;
  EXPECT_EQ(preview.getHistory()->currentIndex(), -1);
  EXPECT_TRUE(preview.getHistory()->values().empty());
  preview.setName(nullptr);
  EXPECT_STREQ(preview.getName(), L"");
  preview.setName(L"Before");
  EXPECT_STREQ(preview.getName(), L"Before");

  CHistory history;
  history.push({}, 0);
  preview.setHistory(history);
  EXPECT_EQ(preview.getHistory()->values().size(), 1u);
}

TEST(ValueData, LookupsMatchTheWholeIdAndTakeTheFirst) {
  CValueDataList list = storedValues({{1, 10}});
  // This id has the same low 32 bits as 1, so a lookup that cut ids to 32 bits would answer 10 for
  // it instead of 20.
  list.values().push_back(storedValue(0x100000001LL, {{-1, 20}}));
  // A duplicate of id 1 placed later in the list: the lookup must still answer 10 from the first
  // entry, not 30.
  list.values().push_back(storedValue(1, {{-1, 30}}));
  EXPECT_EQ(findValueData(list, 1)->GetDefaultValue(), 10);
  EXPECT_EQ(findValueData(list, 0x100000001LL)->GetDefaultValue(), 20);
  EXPECT_EQ(findValueData(list, 2), nullptr);
}

TEST(ValueData, RestoreValuesTakesOnlyWhatTheSourceHoldsAndTheFilterAccepts) {
  CValueList definitions;
  for (std::int64_t id : {1, 2, 3}) {
    definitions.values().push_back(qv::test::makeDefinition(id, 0, 100));
    // Starting at 0 makes an untouched definition recognisable afterwards.
    definitions.values().back().map.values = {{-1, 0}};
  }
  // Id 2 has a source value but the filter refuses it, and id 3 passes the filter but has no
  // source value, so both stay at 0 and id 1 becomes 11.
  restoreValues(definitions, storedValues({{1, 11}, {2, 22}}),
                [](const CValue& definition) { return definition.map.id != 2; });
  Values restored;
  for (const CValue& definition : definitions.values()) {
    restored[definition.map.id] = definition.map.GetDefaultValue();
  }
  EXPECT_EQ(restored, (Values{{1, 11}, {2, 0}, {3, 0}}));
}

}  // namespace
