// Copyright Quorvane. All rights reserved.
// The value binding: where a holder reads and writes in the record's map, the plain-int
// binding, the display kinds, the limits and the tooltip texts.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "ui/values/value_holder.h"
#include "values_fixture.h"

namespace qv::ui_test {
namespace {

using Entries = std::map<std::int64_t, std::int32_t>;

// Checks CValueHolder over its two kinds of binding, a record with a map of values by key and a
// plain int. recordWith replaces the whole map that makeRecord set up, so a case decides exactly
// which entries exist, with the default at key -1. The read and write tests then compare the
// complete map afterwards, which also catches entries that were added or changed by mistake. The
// remaining tests cover limits, display kinds and tooltips.
CValue recordWith(Entries entries, std::int64_t currentKey) {
  CValue record = makeRecord(0, 100, 0);
  record.map.values = std::move(entries);
  record.map.currentKey = currentKey;
  return record;
}

// A holder key of -1 follows the map's current key. A missing entry falls back to the default at
// -1, and without a default to 0. Only a read at the holder's own key stores what it found: with
// {-1: 10}, reading at 3 gives 10 and leaves {-1: 10, 3: 10}, while the same fallback through
// current key 5 leaves the map as it was.
TEST(ValueHolderTest, ReadsAtItsKeyOrTheMapsCurrentKey) {
  struct Case {
    const char* what;
    Entries entries;
    std::int64_t currentKey;
    std::int64_t holderKey;
    std::int32_t read;
    Entries after;  // reading at a key of its own can grow the map
  };
  const Case cases[] = {
      {"current key with an entry", {{-1, 10}, {5, 3}}, 5, -1, 3, {{-1, 10}, {5, 3}}},
      {"current key without one reads the default", {{-1, 10}}, 5, -1, 10, {{-1, 10}}},
      {"no current key reads the default", {{-1, 10}, {5, 3}}, -1, -1, 10, {{-1, 10}, {5, 3}}},
      {"no default at all", {}, -1, -1, 0, {}},
      {"own key present", {{-1, 10}, {3, 4}}, 5, 3, 4, {{-1, 10}, {3, 4}}},
      {"own key missing takes the default", {{-1, 10}}, -1, 3, 10, {{-1, 10}, {3, 10}}},
      {"own key missing and no default", {}, -1, 3, 0, {{3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = recordWith(c.entries, c.currentKey);
    CValueHolder holder(&record, 0);
    holder.SetKey(c.holderKey);
    EXPECT_EQ(holder.GetValue(), c.read);
    EXPECT_EQ(record.map.values, c.after);
  }
}

// A holder that follows the current key writes twice, there and at the default: 7 with current key
// 5 turns {-1: 10, 9: 1} into {-1: 7, 5: 7, 9: 1}. With a key of its own it writes that entry
// alone and the default stays 10.
TEST(ValueHolderTest, WritesAtTheCurrentKeyAndTheDefaultOrAtItsOwnKey) {
  struct Case {
    const char* what;
    std::int64_t currentKey;
    std::int64_t holderKey;
    std::int32_t written;
    Entries after;
  };
  const Case cases[] = {
      {"current key 5", 5, -1, 7, {{-1, 7}, {5, 7}, {9, 1}}},
      {"no current key: only the default", -1, -1, 7, {{-1, 7}, {9, 1}}},
      {"own key only", 5, 9, 7, {{-1, 10}, {9, 7}}},
      {"own new key", 5, 3, 7, {{-1, 10}, {3, 7}, {9, 1}}},
      // Controls clamp; the holder stores what it gets.
      {"above the maximum", -1, -1, 5000, {{-1, 5000}, {9, 1}}},
      {"below the minimum", 5, 9, -5000, {{-1, 10}, {9, -5000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = recordWith({{-1, 10}, {9, 1}}, c.currentKey);
    CValueHolder holder(&record, 0);
    holder.SetKey(c.holderKey);
    holder.SetValue(c.written);
    EXPECT_EQ(record.map.values, c.after);
  }
}

TEST(ValueHolderTest, PlainIntBinding) {
  std::int32_t plain = 4;
  CValueHolder holder(&plain, 0);
  holder.SetFallbackMinimum(-3);
  holder.SetFallbackMaximum(9);
  EXPECT_EQ(holder.GetValue(), 4);
  // 12 is above the fallback maximum of 9 and is stored all the same; the fallbacks are reported
  // by the getters and do not limit SetValue.
  holder.SetValue(12);
  EXPECT_EQ(plain, 12);
  EXPECT_EQ(holder.GetMinimum(), -3);
  EXPECT_EQ(holder.GetMaximum(), 9);
  // Starts with text in it to show that GetTooltip empties the string when there is no record to
  // describe.
  std::wstring tooltip = L"stale";
  holder.GetTooltip(tooltip);
  EXPECT_EQ(tooltip, L"");

  // The cast selects the plain-int binding, as a bare nullptr would fit the record pointer too.
  CValueHolder unbound(static_cast<std::int32_t*>(nullptr), 0);
  unbound.SetValue(5);  // swallowed
  EXPECT_EQ(unbound.GetValue(), 0);
  CValueHolder empty;
  EXPECT_EQ(empty.GetValue(), 0);
  EXPECT_EQ(empty.GetKey(), -1);
}

TEST(ValueHolderTest, LimitsComeFromTheRecordWhenOneIsBound) {
  CValue record = makeRecord(-50, 50, 0);
  CValueHolder holder(&record, 0);
  // These differ from the record's -50 and 50, so a getter that preferred the fallbacks would be
  // noticed.
  holder.SetFallbackMinimum(1);
  holder.SetFallbackMaximum(2);
  EXPECT_EQ(holder.GetMinimum(), -50);
  EXPECT_EQ(holder.GetMaximum(), 50);
}

// Kind -1 lets the holder choose from its binding: plain for an int, 4 for a choice record,
// percent for a percentage record. An explicit kind is kept, even against a percentage record.
TEST(ValueHolderTest, DisplayKinds) {
  std::int32_t plain = 0;
  CValue choice = makeRecord(0, 1, 0, CValue::kChoice);
  CValue percent = makeRecord(0, 100, 0, CValue::kPercentage);
  EXPECT_EQ(CValueHolder(&plain, -1).GetKind(), kDisplayPlain);
  EXPECT_EQ(CValueHolder(&plain, 3).GetKind(), 3);
  EXPECT_EQ(CValueHolder(&choice, -1).GetKind(), 4);
  EXPECT_EQ(CValueHolder(&percent, -1).GetKind(), kDisplayPercent);
  EXPECT_EQ(CValueHolder(&percent, kDisplaySigned).GetKind(), kDisplaySigned);
}

// Both limits are multiplied before they are shown, so -50 to 50 with multiplier 2 reads
// -100...100. The range is left out for 0 to 1 in kinds 0 and 2. The product needs more than 32
// bits: INT_MAX * 2 is 4294967294.
TEST(ValueHolderTest, TooltipShowsTheRangeTimesTheMultiplier) {
  struct Case {
    std::int32_t minimum, maximum, multiplier, kind;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {0, 1, 1, 0, L"Gain"},  // an on/off value
      {0, 1, 1, 2, L"Gain"},
      {0, 1, 1, 1, L"Gain (0%...1%)"},  // percentages have no on/off shortcut
      {0, 1, 1, 3, L"Gain (0%...1%)"},
      {-50, 50, 2, 0, L"Gain (-100...100)"},
      {-50, 50, 2, 1, L"Gain (-100%...100%)"},
      {0, 8, 1, 4, L"Gain (0...8)"},
      {0, 8, 1, 5, L"Gain (0...8)"},  // only kinds 1 and 3 are percentages
      // A wide range is shown as it is, not wrapped at 32 bits.
      {INT_MIN, INT_MAX, 2, 0, L"Gain (-4294967296...4294967294)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " kind " << c.kind);
    CValue record = makeRecord(c.minimum, c.maximum, 0, 0, L"Gain");
    // makeRecord fixes the multiplier at 1; the holder takes it from step.
    record.step = c.multiplier;
    CValueHolder holder(&record, c.kind);
    std::wstring tooltip;
    holder.GetTooltip(tooltip);
    EXPECT_EQ(tooltip, c.expected);
  }
}

}  // namespace
}  // namespace qv::ui_test
