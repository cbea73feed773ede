// Copyright Quorvane. All rights reserved.
// Drop-downs bound to a value: the items made from a choice record, the keys and the
// wheel stepping the value within its limits, the menu chosen through scripted keys, and
// where the name and the box sit.
#include <gtest/gtest.h>

#include "../buttons/recording_draw.h"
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

TEST_F(ValueControlTest, DropDownBoxPopupLeavesOutHiddenItems) {
  struct Case {
    const char* what;
    std::int32_t bound;
    std::vector<std::uint32_t> keys;
    std::int32_t after;
  };
  // Items Hidden (5, not shown), Shown (6) and Last (8): the first entry of the menu is Shown.
  const Case cases[] = {
      {"the first entry", 7, {VK_DOWN, VK_RETURN}, 6},
      {"the second entry", 7, {VK_DOWN, VK_DOWN, VK_RETURN}, 8},
      // The largest int has no command id of its own; the menu opens without a check.
      {"dismissed at the largest int", INT32_MAX, {VK_ESCAPE}, INT32_MAX},
      {"chosen at the largest int", INT32_MAX, {VK_DOWN, VK_RETURN}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t value = c.bound;
    auto* drop = add<CFilterDropDown>(kRect, L"Pick", &value);
    drop->AddItem(L"Hidden", 5, false);
    drop->AddItem(L"Shown", 6, true);
    drop->AddItem(L"Last", 8, true);
    dialog->CreateChildren(false);
    InputScript script;
    script.click(kOnBox);
    for (std::uint32_t key : c.keys) script.key(key, 10);
    run(script);
    EXPECT_EQ(value, c.after);
    dialog->DeleteChildAt(0);
  }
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

// The box of a 200 x 23 drop-down with the name width 80: its face (80, 0)-(199, 22), the
// arrow zone the face's height wide at its right end, the current item's text in capitals
// inset from the rest, a quarter of the height further in for left-aligned text.
TEST_F(ValueControlTest, DropDownBoxPaintsFaceArrowAndTextByState) {
  CValue record = choiceRecord(1);
  auto* drop = add<CFilterDropDown>(kRect, L"Threads", &record);
  dialog->CreateChildren(false);
  struct Case {
    const char* what;
    int style;
    bool hovered, enabled;
    const char* face;  // the primitive the face starts with
  };
  const Case cases[] = {
      {"standard", 0, false, true, "DrawRect"},
      {"hovered", 0, true, true, "DrawRect"},
      {"disabled", 0, false, false, "DrawRect"},
      {"flat until hovered", 1, false, true, "FillRect"},
      {"shaped", 4, false, true, "DrawShape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drop->SetButtonStyle(c.style);
    drop->SetHoverFlag(c.hovered);
    drop->Enable(c.enabled);
    RecordingDraw draw(drop);
    drop->Paint(draw);
    EXPECT_EQ(drop->GetBox()->GetStyle(), c.style);
    const auto texts = draw.of("DrawTextInRect");
    ASSERT_EQ(texts.size(), 2u);  // the box's item, then the name
    EXPECT_EQ(texts[0].text, L"ONE");
    EXPECT_EQ(texts[0].rect, (CRect{80 + 5 + 4, 4, 199 - 22 - 3, 22 - 2}));
    EXPECT_EQ(texts[1].text, L"Threads");
    const ColorWord expected = !c.enabled ? draw.GetDisabledTextColor()
                               : c.hovered ? ControlDraw::Lighten(draw.GetTextColor())
                                           : draw.GetTextColor();
    EXPECT_EQ(texts[0].color, expected);
    const auto arrows = draw.of("FillPolygon");
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].color, expected);
    // After the control's background, the face starts over the whole face rectangle.
    ASSERT_GE(draw.calls.size(), 2u);
    EXPECT_EQ(draw.calls[1].op, c.face);
    if (c.style == 4) {
      // One divider where the arrow zone begins: 1 - 22 / 119 of the way across.
      const auto lines = draw.of("DrawLine");
      ASSERT_EQ(lines.size(), 1u);
      const int x = static_cast<int>(80.0f + 119.0f * (1.0f - 22.0f / 119.0f));
      EXPECT_EQ(lines[0].a.x, x);
    }
  }
}

}  // namespace
}  // namespace qv::ui_test
