// Copyright Quorvane. All rights reserved.
#include "util/value_map.h"

#include <gtest/gtest.h>

namespace {

using Values = std::map<std::int64_t, std::int32_t>;

// Pins down how one value map stores its numbers: key -1 is the default slot, lookups of absent
// keys fall back to it, and a write goes to the current key and the default together. The defining
// constructor of CValue, the four-character ids and the id counter are checked after that.
TEST(CValueMap, FreshMapHoldsTheDefaultSlot) {
  const CValueMap map;
  EXPECT_EQ(map.values, (Values{{-1, 0}}));
  EXPECT_EQ(map.currentKey, -1);
  EXPECT_EQ(map.id, 0);
}

TEST(CValueMap, GetValueFallsBackToTheDefault) {
  // A map may lack key -1. The default then counts as 0, even when another key is present, as with
  // {7, 9}.
  const struct {
    Values values;
    std::int64_t key;
    std::int32_t expected;
  } cases[] = {
      {{{-1, 5}}, 7, 5}, {{{-1, 5}, {7, 9}}, 7, 9}, {{}, -1, 0}, {{}, 7, 0}, {{{7, 9}}, -1, 0},
  };
  for (const auto& c : cases) {
    CValueMap map;
    map.values = c.values;
    EXPECT_EQ(map.GetValue(c.key), c.expected) << "key " << c.key;
  }
  CValueMap empty;
  empty.values.clear();
  EXPECT_EQ(empty.GetDefaultValue(), 0);
}

TEST(CValueMap, SetValueWritesTheCurrentKeyAndTheDefault) {
  CValueMap map;
  map.values = {{-1, 5}};
  map.currentKey = 3;
  map.SetValue(9);
  EXPECT_EQ(map.values, (Values{{-1, 9}, {3, 9}}));

  CValueMap plain;
  plain.values = {{-1, 5}};
  // The current key is still -1 here, so both writes meet in one slot and no second entry appears.
  plain.SetValue(9);
  EXPECT_EQ(plain.values, (Values{{-1, 9}}));
}

TEST(CValueMap, MoveLeavesTheSourceEmpty) {
  CValueMap source;
  source.values = {{-1, 1}, {4, 2}};
  source.currentKey = 4;
  source.id = 42;
  const CValueMap moved(std::move(source));
  EXPECT_EQ(moved.values, (Values{{-1, 1}, {4, 2}}));
  EXPECT_EQ(moved.currentKey, 4);
  EXPECT_EQ(moved.id, 42);
  EXPECT_TRUE(source.values.empty());  // NOLINT(bugprone-use-after-move)
}

TEST(CValue, DefiningConstructorHoldsTheDefaultUnderTheId) {
  CValue value(1886540909, L"Color Theme", L"Theme name", L"Theme tip", 0, 1, 1, 1, 100,
               CValue::kChoice, 0, -1, -1, L"", 0);
  EXPECT_EQ(value.map.values, (Values{{-1, 1}}));
  EXPECT_EQ(value.map.currentKey, -1);
  EXPECT_EQ(value.map.id, 1886540909);
  EXPECT_EQ(value.defaultValue, 1);
  EXPECT_EQ(value.name, L"Theme name");
  EXPECT_EQ(value.tip, L"Theme tip");
  EXPECT_EQ(value.flags, 0u);
  EXPECT_TRUE(value.choices.empty());

  value.addChoice(L"Black");
  value.addChoice(L"Silver");
  EXPECT_EQ(value.choices, (std::vector<std::wstring>{L"Black", L"Silver"}));
}

TEST(FourCharCode, CharactersFromTheMostSignificantByte) {
  // The characters are 0x70, 0x72, 0x57 and 0x77, which gives 0x70725777, or 1886541687.
  EXPECT_EQ(qv::util::fourCharCode("prWw"), 1886541687);
  EXPECT_EQ(qv::util::fourCharCode("prTC"), 1886540867);
  // Bytes of 0xff must count as 255 even where char is signed, and the result must not turn
  // negative.
  EXPECT_EQ(qv::util::fourCharCode("\xff\xff\xff\xff"), 4294967295);
}

TEST(NextValueId, AnswersConsecutiveNumbers) {
  // The starting number is not fixed, so only its sign and the step to the next one are checked.
  const std::int64_t first = qv::util::NextValueId();
  EXPECT_EQ(qv::util::NextValueId(), first + 1);
  EXPECT_GT(first, 0);
}

}  // namespace
