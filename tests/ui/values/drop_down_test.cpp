// Copyright Quorvane. All rights reserved.
// Drop-downs bound to a value: the items made from a choice record, the keys and the
// wheel stepping the value within its limits, the menu chosen through scripted keys, and
// where the name and the box sit.
#include <gtest/gtest.h>

#include "platform/window/messages.h"
#include "ui/values/filter_drop_down.h"
#include "values_fixture.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

// The control covers screen (110, 110)-(310, 133) at 96 dpi; its box starts at x 190.
constexpr CRect kRect{10, 10, 210, 33};
constexpr Point kOnBox{250, 120};

CValue choiceRecord(std::int32_t value) {
  CValue record = makeRecord(0, 3, value, CValue::kChoice, L"Thread Count");
  for (const wchar_t* text : {L"Auto", L"One", L"Two", L"Three"}) record.addChoice(text);
  return record;
}

TEST_F(ValueControlTest, DropDownMadeOnAChoiceRecordHoldsItsChoices) {
  CValue record = choiceRecord(2);
  auto* drop = add<CFilterDropDown>(kRect, L"Threads", &record);
  ASSERT_EQ(drop->GetItemCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(drop->GetBox()->GetValueAt(i), i);
  EXPECT_EQ(drop->GetBox()->GetValueAt(9), 3);  // past the end: the last item
  EXPECT_EQ(drop->GetBox()->GetCurrentText(), L"Two");
  EXPECT_EQ(drop->GetKind(), CValue::kChoice);
  EXPECT_NE(drop->GetNameLabel(), nullptr);
}

TEST_F(ValueControlTest, DropDownKeysStepTheValueWithinItsLimits) {
  struct Case {
    const char* what;
    std::int32_t before;
    std::uint32_t key;
    bool handled;
    std::int32_t after;
    bool reported;
  };
  const Case cases[] = {
      {"end", 1, VK_END, true, 3, true},
      {"home", 2, VK_HOME, true, 0, true},
      {"up", 2, VK_UP, true, 1, true},
      {"down", 2, VK_DOWN, true, 3, true},
      // The write at the limit counts as a change.
      {"down at the maximum", 3, VK_DOWN, true, 3, true},
      {"up at the minimum", 0, VK_UP, true, 0, true},
      {"left is not handled", 2, VK_LEFT, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = choiceRecord(c.before);
    CFilterDropDown drop(dialog, L"Threads", &record);
    drop.NotifyChanged();  // the dialog has seen the value it starts with
    recording->changes.clear();
    EXPECT_EQ(drop.OnKeyDown(c.key), c.handled);
    EXPECT_EQ(record.map.GetValue(-1), c.after);
    EXPECT_EQ(recording->changes.size(), c.reported ? 1u : 0u);
  }
}

TEST_F(ValueControlTest, DropDownKeysDoNotWrapAtTheEndsOfTheIntRange) {
  CValue record = makeRecord(INT32_MIN, INT32_MAX, INT32_MIN);
  CFilterDropDown drop(dialog, L"Wide", &record);
  drop.OnKeyDown(VK_UP);
  EXPECT_EQ(record.map.GetValue(-1), INT32_MIN);
  record.map.SetValue(INT32_MAX);
  drop.OnKeyDown(VK_DOWN);
  EXPECT_EQ(record.map.GetValue(-1), INT32_MAX);
}

TEST_F(ValueControlTest, DropDownWheelAwayFromTheUserGoesUpTheList) {
  struct Case {
    std::int32_t before;
    int notches;
    std::int32_t after;
  };
  const Case cases[] = {{2, 1, 1}, {2, -1, 3}, {2, 3, 1}, {0, 1, 0}, {3, -1, 3}, {2, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " turned " << c.notches);
    CValue record = choiceRecord(c.before);
    CFilterDropDown drop(dialog, L"Threads", &record);
    drop.OnMouseWheel({0, 0}, c.notches);
    EXPECT_EQ(record.map.GetValue(-1), c.after);
  }
  CValue record = choiceRecord(0);
  EXPECT_TRUE(CFilterDropDown(dialog, L"Threads", &record).WheelNeedsFocus());
}

TEST_F(ValueControlTest, DropDownMenuWritesTheChosenItem) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> keys;
    std::int32_t after;
  };
  // Items A (0), a separator and B (1); the bound value starts at 7, which no item has.
  const Case cases[] = {
      {"down to A", {VK_DOWN, VK_RETURN}, 0},
      {"down past the separator to B", {VK_DOWN, VK_DOWN, VK_RETURN}, 1},
      {"dismissed", {VK_ESCAPE}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t value = 7;
    RecordingHandler handler;
    auto* drop = add<CFilterDropDown>(kRect, L"Pick", &value);
    drop->SetNotify(true);
    drop->SetActionId(9);
    drop->SetActionHandler(&handler);
    drop->AddChoice(L"A");
    drop->AddSeparator();
    drop->AddItem(L"B", 1, true);
    dialog->CreateChildren(false);
    EXPECT_EQ(drop->GetBox()->GetCurrentText(), L"A");
    InputScript script;
    script.click(kOnBox);
    for (std::uint32_t key : c.keys) script.key(key, 10);
    run(script);
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(handler.actions.size(), 1u);
    EXPECT_FALSE(drop->IsHovered());
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ValueControlTest, DropDownBoxCountsHiddenItemsForTheCurrentOne) {
  std::int32_t value = 5;
  CFilterDropDown drop(dialog, L"Pick", &value);
  drop.AddItem(L"Hidden", 5, false);
  drop.AddItem(L"Shown", 6, true);
  EXPECT_EQ(drop.GetBox()->GetCurrentIndex(), 0);
  EXPECT_EQ(drop.GetBox()->GetCurrentText(), L"Hidden");
  drop.Clear();
  EXPECT_EQ(drop.GetItemCount(), 0);
  EXPECT_EQ(drop.GetBox()->GetCurrentText(), L"");
  EXPECT_EQ(drop.GetBox()->GetValueAt(0), 0);
  drop.SelectValue(6);
  EXPECT_EQ(value, 6);
}

TEST_F(ValueControlTest, DropDownPlacesTheNameAndTheBox) {
  CValue record = choiceRecord(0);
  auto* unnamed = add<CFilterDropDown>(kRect, L"", &record);
  EXPECT_EQ(unnamed->GetNameLabel(), nullptr);
  EXPECT_EQ(unnamed->GetBox()->GetRectRef(), (CRect{80, 0, 200, 23}));

  auto* named = add<CFilterDropDown>(kRect, L"Threads", &record);
  named->SetInset(2);
  named->SetNameWidth(60);
  named->SetRect(kRect);
  EXPECT_EQ(named->GetBox()->GetRectRef(), (CRect{60, 0, 200, 23}));
  EXPECT_EQ(named->GetBox()->GetInset(), 2);
  EXPECT_EQ(named->GetNameLabel()->GetRectRef(), (CRect{0, 0, 60, 23}));

  // The name keeps the alignment it showed when the control's format changes.
  named->SetTextFormat(kAlignRight);
  named->SetTextFormat(kAlignCenter);
  EXPECT_EQ(named->GetTextFormat(), std::uint32_t{kAlignCenter});
  EXPECT_EQ(named->GetNameLabel()->GetTextFormat(), std::uint32_t{kAlignLeft});
  named->SetNameAlignment(kAlignRight);
  EXPECT_EQ(named->GetNameLabel()->GetTextFormat(), std::uint32_t{kAlignRight});
}

}  // namespace
}  // namespace qv::ui_test
