// Copyright Quorvane. All rights reserved.
#include "app/session.h"

#include <gtest/gtest.h>

#include "app/session_test_support.h"

namespace {

using qv::test::FakeSessionOwner;
using qv::test::storedValue;
using qv::test::storedValues;
using qv::test::Values;

// Tests how a session applies a preset to its owner's parameters and how its setters copy what
// they are given. The fixture's owner holds the session, the parameter definitions and the
// presets; applyPreset finds the preset by id through the owner, then either hands it to an
// attached filter or writes its entries into the matching definitions. presetWith builds such a
// preset from a value-data list and an id.
CPreset presetWith(std::int64_t id, CValueDataList values) {
  CPreset preset;
  preset.values() = values.values();
  preset.setId(id);
  return preset;
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner.addParameter(1, 10);
    owner.addParameter(2, 20);
    owner.addParameter(3, 30);
    CPreset preset = presetWith(7, storedValues({{1, 100}, {3, 300}, {9, 900}}));
    // Gives entry 1 a second slot and a current key of 4, so that the tests can tell a full copy
    // of the map from a copy of the default value.
    preset.values()[0] = storedValue(1, {{-1, 100}, {4, 100}}, 4);
    owner.presets.push_back(preset);
  }

  FakeSessionOwner owner;
};

TEST(CSession, StartsEmptyWithoutOwner) {
  CSession session;
  EXPECT_EQ(session.getOwner(), nullptr);
  EXPECT_FALSE(session.getFlag());
  EXPECT_EQ(session.getValueMap()->values, (Values{{-1, 0}}));
  EXPECT_EQ(session.getValueMap()->currentKey, -1);
  EXPECT_EQ(session.getValueMap()->id, 0);
  EXPECT_TRUE(session.getValueList()->values().empty());
  EXPECT_EQ(session.getHistory()->currentIndex(), -1);
  // The preset is looked up through the owner, so without one nothing can be found and the call
  // returns false.
  EXPECT_FALSE(session.applyPreset(7));
}

TEST_F(SessionTest, ApplyPresetRestoresTheDefinitionsItHolds) {
  EXPECT_TRUE(owner.session.applyPreset(7));
  // Parameter 2 is not in the preset and keeps 20, while 1 and 3 take 100 and 300.
  EXPECT_EQ(owner.parameterValues(), (Values{{1, 100}, {2, 20}, {3, 300}}));
  EXPECT_EQ(owner.parameter(1).map.values, (Values{{-1, 100}, {4, 100}}));
  EXPECT_EQ(owner.parameter(1).map.currentKey, 4);
  EXPECT_EQ(owner.session.getValueList()->values().size(), 3u);  // 9 is not a parameter
}

TEST_F(SessionTest, ApplyPresetHandsThePresetToAnAttachedFilter) {
  owner.hasFilter = true;
  EXPECT_TRUE(owner.session.applyPreset(7));
  EXPECT_EQ(owner.handedToFilter, (std::vector<std::int64_t>{7}));
  // A filter that accepts the preset takes over completely: the call succeeds, but the session's
  // own definitions stay untouched.
  EXPECT_EQ(owner.parameterValues(), (Values{{1, 10}, {2, 20}, {3, 30}}));
}

TEST_F(SessionTest, ApplyPresetWithAnUnknownIdChangesNothing) {
  EXPECT_FALSE(owner.session.applyPreset(8));
  EXPECT_EQ(owner.parameterValues(), (Values{{1, 10}, {2, 20}, {3, 30}}));
}

TEST_F(SessionTest, SettersCopyTheirArgument) {
  CValueMap map = storedValue(5, {{-1, 1}, {2, 3}}, 2);
  owner.session.setValueMap(map);
  EXPECT_EQ(owner.session.getValueMap()->values, map.values);
  EXPECT_EQ(owner.session.getValueMap()->currentKey, 2);
  EXPECT_EQ(owner.session.getValueMap()->id, 5);

  owner.session.setDataList(owner.presets[0]);  // a preset's entries and id
  EXPECT_EQ(owner.session.getDataList()->getId(), 7);
  EXPECT_EQ(owner.session.getDataList()->values().size(), 3u);
  // Passing the session its own list must not lose the entries, as clearing the target before
  // copying would.
  owner.session.setDataList(*owner.session.getDataList());
  EXPECT_EQ(owner.session.getDataList()->values().size(), 3u);

  owner.session.setValueList(*owner.session.getValueList());
  EXPECT_EQ(owner.session.getValueList()->values().size(), 3u);
  // A second session shows that the entries are copied across, not just kept where they were.
  CSession other;
  other.setValueList(*owner.session.getValueList());
  EXPECT_EQ(other.getValueList()->values().size(), 3u);

  CHistory history;
  history.setOwner(&owner);
  history.baseList() = storedValues({{1, 1}});
  // The first push moves the current index from -1 to 0. The copy must carry the owner, index,
  // entries and base list together, or the history would not match its position.
  history.push({}, 0);
  other.setHistory(history);
  EXPECT_EQ(other.getHistory()->getOwner(), &owner);
  EXPECT_EQ(other.getHistory()->currentIndex(), 0);
  EXPECT_EQ(other.getHistory()->values().size(), 1u);
  EXPECT_EQ(other.getHistory()->baseList().values().size(), 1u);
}

}  // namespace
