// Copyright Quorvane. All rights reserved.
#include "app/history.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/session_test_support.h"
#include "support/assertion_capture.h"

namespace {

using qv::test::AssertionCapture;
using qv::test::FakeSessionOwner;
using qv::test::storedValue;
using qv::test::storedValues;
using qv::test::Values;

// A step that changed one value, with the snapshot of every parameter after it.
CHistoryEntry step(std::int64_t changedId, std::int32_t changedValue, const Values& snapshot) {
  CHistoryEntry entry;
  // The value stands at key -1, the one GetDefaultValue reads. The number and the two texts after
  // it are blank; tests that need them add their own change.
  entry.changedValues.push_back({storedValue(changedId, {{-1, changedValue}}), 0, L"", L""});
  // Undo and redo restore from this snapshot, not from the changed values.
  entry.snapshot = storedValues(snapshot);
  return entry;
}

Values snapshotValues(const CValueDataList& list) {
  Values out;
  // Only the value at key -1 is taken, so this comparison does not see other keys or the current
  // key.
  for (const CValueData& data : list.values()) out[data.id] = data.GetDefaultValue();
  return out;
}

// The tests count on these states: index -1 is the base list {10, 20}, index 0 is {11, 20}, index
// 1 is {11, 22} and index 2 is {13, 22}.
class HistoryTest : public ::testing::Test {
 protected:
  // Parameters 1 and 2, a base list and three steps a second apart, at the last step.
  void SetUp() override {
    owner.addParameter(1, 10);
    owner.addParameter(2, 20);
    history().baseList() = storedValues({{1, 10}, {2, 20}});
    // The gaps of 1000 ms are above the half second within which pushes fold, so three separate
    // steps remain.
    history().push(step(1, 11, {{1, 11}, {2, 20}}), 1000);
    history().push(step(2, 22, {{1, 11}, {2, 22}}), 2000);
    history().push(step(1, 13, {{1, 13}, {2, 22}}), 3000);
    // Brings the parameters in line with the last snapshot, so that the first undo starts from a
    // state that agrees with the history.
    owner.parameter(1).map.values = {{-1, 13}};
    owner.parameter(2).map.values = {{-1, 22}};
  }

  CHistory& history() { return *owner.session.getHistory(); }

  FakeSessionOwner owner;
};

TEST(CHistory, PushesWithinHalfASecondFoldIntoOneStep) {
  CHistory history;
  history.push(step(1, 5, {{1, 5}, {2, 0}}), 10'000);
  CHistoryEntry second = step(1, 7, {{1, 7}, {2, 9}});
  second.changedValues.push_back({storedValue(2, {{-1, 9}}), 42, L"word", L"text"});
  history.push(second, 10'200);

  ASSERT_EQ(history.values().size(), 1u);
  const CHistoryEntry& folded = history.values()[0];
  // The folded step takes the time of the newer push.
  EXPECT_EQ(folded.timeStamp, 10'200u);
  ASSERT_EQ(folded.changedValues.size(), 2u);
  // Parameter 1 was in both pushes and is kept once with its newer value 7; parameter 2 is added
  // behind it.
  EXPECT_EQ(folded.changedValues[0].value.values, (Values{{-1, 7}}));
  EXPECT_EQ(folded.changedValues[1].word, 42u);  // a new id is appended whole
  EXPECT_EQ(folded.changedValues[1].secondText, L"text");
  // The snapshot is the newer one, as it describes the state after both changes.
  EXPECT_EQ(snapshotValues(folded.snapshot), (Values{{1, 7}, {2, 9}}));
  EXPECT_EQ(history.currentIndex(), 0);

  // 600 ms after the time of the folded step, so this push starts a new one.
  history.push(step(2, 3, {{1, 7}, {2, 3}}), 10'800);
  EXPECT_EQ(history.values().size(), 2u);
  EXPECT_EQ(history.currentIndex(), 1);
}

TEST(CHistory, FoldingWritesTheChangeAtTheStepsCurrentKey) {
  CHistory history;
  CHistoryEntry first = step(1, 0, {});
  first.changedValues[0].value = storedValue(1, {{-1, 4}, {3, 4}}, 3);
  history.push(first, 0);
  CHistoryEntry second = step(1, 0, {});
  second.changedValues[0].value = storedValue(1, {{-1, 1}, {5, 8}}, 5);
  history.push(second, 100);
  // The second push has 8 at its current key 5. That value replaces the 4 at the first step's
  // current key 3 and at -1; the second push's own key 5 and its 1 at key -1 are not taken over.
  EXPECT_EQ(history.values()[0].changedValues[0].value.values, (Values{{-1, 8}, {3, 8}}));
}

TEST(CHistory, StepBoundary) {
  // A gap of exactly 500 ms still folds, 501 does not. The last row has a gap that would read as
  // -1 in a signed 64-bit number and must still count as large.
  const struct {
    std::uint64_t first, second;
    std::size_t steps;
  } cases[] = {
      {1000, 1000, 1},
      {1000, 1500, 1},
      {1000, 1501, 2},
      {1000, 999, 2},  // a clock that went back starts a new step
      {0, std::numeric_limits<std::uint64_t>::max(), 2},
  };
  for (const auto& c : cases) {
    CHistory history;
    history.push(step(1, 1, {{1, 1}}), c.first);
    history.push(step(1, 2, {{1, 2}}), c.second);
    EXPECT_EQ(history.values().size(), c.steps) << c.first << " then " << c.second;
    // Folded or not, the newest step carries the time of the second push.
    EXPECT_EQ(history.values().back().timeStamp, c.second);
  }
}

TEST(CHistory, PushTakesTheSystemClock) {
  CHistory history;
  history.push(step(1, 1, {{1, 1}}));
  // Milliseconds since 1970: well past 2020-01-01.
  EXPECT_GT(history.values()[0].timeStamp, 1'577'836'800'000u);
}

TEST_F(HistoryTest, UndoAndRedoRestoreEarlierValues) {
  EXPECT_TRUE(history().canUndo());
  EXPECT_FALSE(history().canRedo());

  EXPECT_TRUE(history().undo(1));
  EXPECT_EQ(owner.parameterValues(), (Values{{1, 11}, {2, 22}}));
  // From index 1 two steps back reach -1, the state before the first step, which is still a valid
  // place to be.
  EXPECT_TRUE(history().undo(2));
  EXPECT_EQ(history().currentIndex(), -1);
  EXPECT_EQ(owner.parameterValues(), (Values{{1, 10}, {2, 20}}));  // the base list
  EXPECT_FALSE(history().canUndo());
  EXPECT_TRUE(history().canRedo());

  EXPECT_TRUE(history().redo(3));
  EXPECT_EQ(owner.parameterValues(), (Values{{1, 13}, {2, 22}}));
  EXPECT_EQ(history().currentIndex(), 2);
}

TEST_F(HistoryTest, RestoringCopiesKeyedValuesCurrentKeyAndId) {
  // Gives the first snapshot a second key and a current key, so that restoring only the default
  // value would be noticed.
  history().values()[0].snapshot.values()[0] = storedValue(1, {{-1, 6}, {4, 6}}, 4);
  ASSERT_TRUE(history().goTo(0));
  const CValueMap& restored = owner.parameter(1).map;
  EXPECT_EQ(restored.values, (Values{{-1, 6}, {4, 6}}));
  EXPECT_EQ(restored.currentKey, 4);
}

TEST_F(HistoryTest, PushAfterUndoDropsTheUndoneSteps) {
  ASSERT_TRUE(history().undo(1));
  // The undo left index 1, so step 2 is dropped and this one takes its place. The count is 3 as
  // before, which is why the snapshot is checked too.
  history().push(step(2, 30, {{1, 11}, {2, 30}}), 4000);
  ASSERT_EQ(history().values().size(), 3u);
  EXPECT_EQ(snapshotValues(history().values()[2].snapshot), (Values{{1, 11}, {2, 30}}));
  EXPECT_EQ(history().currentIndex(), 2);
  EXPECT_FALSE(history().canRedo());

  ASSERT_TRUE(history().goTo(-1));
  history().push(step(1, 1, {{1, 1}, {2, 20}}), 5000);
  // Pushing from the base list drops all earlier steps and leaves just the new one.
  EXPECT_EQ(history().values().size(), 1u);
}

TEST_F(HistoryTest, OutOfRangeNavigationChangesNothing) {
  ASSERT_TRUE(history().goTo(1));
  // No snapshot holds 500, so a restore that should not have happened would overwrite it.
  owner.parameter(1).map.values = {{-1, 500}};
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The valid range is -1 to 2, and going to the current index 1 is refused as well.
  for (const std::int32_t index : {1, -2, 3, kMin, kMax}) {
    EXPECT_FALSE(history().goTo(index)) << index;
  }
  // From index 1 this would lead to -2, and the redo below to 3, each just one outside the range.
  EXPECT_FALSE(history().undo(3));
  EXPECT_FALSE(history().redo(2));
  EXPECT_FALSE(history().undo(kMax));
  // 1 - kMin and 1 + kMax do not fit in 32 bits, so a wrapped result must not pass for a valid
  // index.
  EXPECT_FALSE(history().undo(kMin));
  EXPECT_FALSE(history().redo(kMax));
  EXPECT_EQ(history().currentIndex(), 1);
  EXPECT_EQ(owner.parameter(1).map.GetDefaultValue(), 500);

  CHistory empty;
  empty.setOwner(&owner);
  EXPECT_FALSE(empty.goTo(0));
  EXPECT_FALSE(empty.canUndo());
  EXPECT_FALSE(empty.canRedo());
}

TEST_F(HistoryTest, OnlyDefinitionsThatTakePartInUndoAreRestored) {
  // 0x20, 0x1, 0x8000 and 0x100000 each keep a parameter out when set alone. 0x10 brings it back
  // in when set beside 0x20 or 0x100000, and 0x200000 has no effect.
  const struct {
    std::uint32_t flags;
    bool restored;
  } cases[] = {
      {0, true}, {0x10, true}, {0x30, true}, {0x100010, true}, {0x200000, true},
      {0x20, false}, {0x1, false}, {0x8000, false}, {0x100000, false},
  };
  for (const auto& c : cases) {
    owner.parameter(1).flags = c.flags;
    owner.parameter(1).map.values = {{-1, 500}};
    ASSERT_TRUE(history().goTo(0));
    EXPECT_EQ(owner.parameter(1).map.GetDefaultValue(), c.restored ? 11 : 500)
        << std::hex << c.flags;
    // Returns to the last step, since going to index 0 from index 0 would be refused in the next
    // round.
    ASSERT_TRUE(history().goTo(2));
  }
}

TEST_F(HistoryTest, DefinitionsMissingFromTheSnapshotKeepTheirValues) {
  // Added after the base list and the steps were made, so no snapshot knows it.
  owner.addParameter(3, 333);
  ASSERT_TRUE(history().goTo(-1));
  EXPECT_EQ(owner.parameterValues(), (Values{{1, 10}, {2, 20}, {3, 333}}));
}

TEST_F(HistoryTest, DropNewest) {
  // A count of -1 drops every step. The index moves back only when its own step is dropped: from 2
  // it goes to 1, while from 0 or -1 it stays.
  const struct {
    std::int32_t startIndex, count;
    std::size_t steps;
    std::int32_t index;
  } cases[] = {
      {2, 0, 3, 2}, {2, 1, 2, 1}, {2, 3, 0, -1}, {2, -1, 0, -1}, {0, 1, 2, 0}, {-1, 2, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.startIndex << " drop " << c.count);
    FakeSessionOwner fresh;
    CHistory& h = *fresh.session.getHistory();
    h = history();
    // Set after the copy, so that goTo writes to the parameters of this round's owner and not to
    // the fixture's.
    h.setOwner(&fresh);
    // The copy already stands at index 2, where goTo(2) would return false.
    if (c.startIndex != 2) {
      ASSERT_TRUE(h.goTo(c.startIndex));
    }
    h.dropNewest(c.count);
    EXPECT_EQ(h.values().size(), c.steps);
    EXPECT_EQ(h.currentIndex(), c.index);
  }
}

TEST_F(HistoryTest, DropNewestReportsCountsOutsideItsRange) {
  AssertionCapture capture;
  // A count below -1 is reported and drops nothing, while one above the number of steps is
  // reported and drops them all.
  history().dropNewest(-2);
  EXPECT_EQ(history().values().size(), 3u);
  history().dropNewest(4);
  EXPECT_EQ(history().values().size(), 0u);
  EXPECT_EQ(history().currentIndex(), -1);
  EXPECT_EQ(capture.reports().size(), 2u);
}

TEST_F(HistoryTest, PropagateValueWritesTheSessionStateEverywhere) {
  history().values()[1].snapshot.values().pop_back();  // step 1 lacks parameter 2
  // The new state has a second key and a current key, to show that the whole value is carried over
  // and not just its default.
  owner.parameter(2).map = storedValue(2, {{-1, 77}, {5, 77}}, 5);
  history().propagateValue(2);
  for (const CHistoryEntry& entry : history().values()) {
    // A snapshot without parameter 2 would give 0 here, so this also shows that the missing entry
    // was added.
    EXPECT_EQ(snapshotValues(entry.snapshot)[2], 77);
  }
  const CValueData& based = history().baseList().values()[1];
  EXPECT_EQ(based.values, (Values{{-1, 77}, {5, 77}}));
  EXPECT_EQ(based.currentKey, 5);
  EXPECT_EQ(history().values()[1].snapshot.values().size(), 2u);  // appended

  history().propagateValue(99);  // no such parameter
  // An unknown id adds no entry to the base list.
  EXPECT_EQ(history().baseList().values().size(), 2u);
}

TEST(CHistory, NavigationWithoutAnOwnerIsRefused) {
  CHistory history;
  history.push(step(1, 1, {{1, 1}}), 0);
  AssertionCapture capture;
  // The index itself would be valid; only the missing owner makes this fail, with one report and
  // the position unchanged.
  EXPECT_FALSE(history.goTo(-1));
  EXPECT_EQ(history.currentIndex(), 0);
  EXPECT_EQ(capture.reports().size(), 1u);
  history.propagateValue(1);  // nothing to read from: nothing changes
  EXPECT_EQ(history.baseList().values().size(), 0u);
}

}  // namespace
