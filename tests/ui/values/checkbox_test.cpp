// Copyright Quorvane. All rights reserved.
// Check boxes and radio buttons clicked through the dialog's mouse routing: what a click
// writes, when the dialog hears of it, the action, the mixed state, the radio group's
// repaint, and what the check box paints for each value.
#include <gtest/gtest.h>

#include "../buttons/recording_draw.h"
#include "ui/values/filter_checkbox.h"
#include "values_fixture.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

// The box covers screen (110, 110)-(210, 126) at 96 dpi.
constexpr CRect kBoxRect{10, 10, 110, 26};
constexpr Point kInside{150, 118};

TEST_F(ValueControlTest, CheckBoxClicksToggleAndNotify) {
  struct Case {
    const char* what;
    std::int32_t before;
    std::int32_t after;
    bool checkedBefore;  // counts as checked for the button state
  };
  const Case cases[] = {
      {"on to off", 1, 0, true},
      {"off to on", 0, 1, false},
      {"2 is shown ticked but is not the checked value", 2, 1, false},
      {"mixed to on", -1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = makeRecord(-1, 2, c.before);
    RecordingHandler handler;
    auto* box = add<CFilterCheckbox>(kBoxRect, L"Use GPU", &record);
    box->SetActionId(41);
    box->SetActionHandler(&handler);
    dialog->CreateChildren(false);
    recording->changes.clear();
    EXPECT_EQ(box->IsChecked(), c.checkedBefore);
    clickAt(kInside);
    EXPECT_EQ(record.map.GetValue(-1), c.after);
    EXPECT_EQ(recording->changes, (std::vector<ValueChange>{{0, 0, 1}}));
    ASSERT_EQ(handler.actions.size(), 1u);
    EXPECT_EQ(handler.actions[0].commandId, 41);
    EXPECT_EQ(handler.actions[0].sender, box);
    dialog->RemoveFromControlTable(box);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ValueControlTest, DisabledCheckBoxIgnoresClicks) {
  CValue record = makeRecord(0, 1, 0);
  RecordingHandler handler;
  auto* box = add<CFilterCheckbox>(kBoxRect, L"Use GPU", &record);
  box->SetActionId(41);
  box->SetActionHandler(&handler);
  dialog->CreateChildren(false);
  box->Enable(false);
  box->OnClick({5, 5});
  EXPECT_EQ(record.map.GetValue(-1), 0);
  EXPECT_TRUE(recording->changes.empty());
  EXPECT_TRUE(handler.actions.empty());
}

TEST_F(ValueControlTest, PlainIntCheckBoxWritesButDoesNotNotify) {
  std::int32_t plain = 0;
  auto* box = add<CFilterCheckbox>(kBoxRect, L"Remember", &plain);
  dialog->CreateChildren(false);
  EXPECT_EQ(box->GetTooltipText(), L"Remember");
  clickAt(kInside);
  EXPECT_EQ(plain, 1);
  EXPECT_TRUE(recording->changes.empty());
}

TEST_F(ValueControlTest, RecordCheckBoxShowsTheRecordsTooltip) {
  CValue onOff = makeRecord(0, 1, 0, 0, L"Use GPU");
  CValue ranged = makeRecord(0, 100, 0, 0, L"Brightness");
  EXPECT_EQ(add<CFilterCheckbox>(kBoxRect, L"Text", &onOff)->GetTooltipText(), L"Use GPU");
  EXPECT_EQ(add<CFilterCheckbox>(kBoxRect, L"Text", &ranged)->GetTooltipText(), L"Brightness (0...100)");
}

TEST_F(ValueControlTest, NotificationReportsChangesSinceTheLastOne) {
  CValue record = makeRecord(0, 5, 2);
  auto* box = add<CFilterCheckbox>(kBoxRect, L"Gain", &record);
  box->SetDialogRedraw(true);
  box->NotifyChanged();  // the first notification always reports
  EXPECT_EQ(recording->changes.size(), 1u);
  EXPECT_EQ(recording->changes[0], (ValueChange{0, 1, 1}));
  box->NotifyChanged();  // nothing changed
  EXPECT_EQ(recording->changes.size(), 1u);
  // Two writes that return to the reported value still count as a change.
  box->SetValue(3);
  box->SetValue(2);
  box->NotifyChanged();
  EXPECT_EQ(recording->changes.size(), 2u);
  // A change made behind the control's back is seen by its value.
  record.map.SetValue(4);
  box->NotifyChanged();
  EXPECT_EQ(recording->changes.size(), 3u);
  box->SetNotify(false);
  box->SetValue(1);
  box->NotifyChanged();
  EXPECT_EQ(recording->changes.size(), 3u);
}

class CountingRadio : public CFilterRadioButton {
 public:
  CountingRadio(CGenericControl* parent, std::int32_t* value, std::int32_t checkedValue)
      : CFilterRadioButton(parent, L"Choice", value) {
    SetCheckedValue(checkedValue);
  }
  void Invalidate(bool update, bool erase) override {
    ++invalidations;
    CFilterRadioButton::Invalidate(update, erase);
  }
  int invalidations = 0;
};

TEST_F(ValueControlTest, RadioGroupWritesItsValueAndRepaintsTheGroup) {
  std::int32_t mode = 0;
  // Two groups: a, b, c from a's group start; d starts the next one.
  CountingRadio* radios[4];
  for (int i = 0; i < 4; ++i) {
    radios[i] = add<CountingRadio>({10, 10 + 20 * i, 110, 24 + 20 * i}, &mode, i);
    radios[i]->SetNotify(true);
  }
  radios[0]->SetGroupStart(true);
  radios[3]->SetGroupStart(true);
  RecordingHandler handler;
  radios[1]->SetActionId(5);
  radios[1]->SetActionHandler(&handler);
  dialog->CreateChildren(false);
  for (CountingRadio* r : radios) r->invalidations = 0;

  radios[1]->OnClick({5, 5});
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(recording->changes.size(), 1u);
  EXPECT_EQ(handler.actions.size(), 1u);
  // a, b (twice: its own repaint and the group's), c, and d, the next group start.
  EXPECT_EQ(radios[0]->invalidations, 1);
  EXPECT_EQ(radios[1]->invalidations, 2);
  EXPECT_EQ(radios[2]->invalidations, 1);
  EXPECT_EQ(radios[3]->invalidations, 1);
  EXPECT_TRUE(radios[1]->IsChecked());
  EXPECT_FALSE(radios[0]->IsChecked());

  // Already checked: the action fires, nothing is written or reported.
  recording->changes.clear();
  radios[1]->SetValue(1);  // would report if the click notified
  mode = 1;
  radios[1]->OnClick({5, 5});
  EXPECT_EQ(mode, 1);
  EXPECT_TRUE(recording->changes.empty());
  EXPECT_EQ(handler.actions.size(), 2u);
}

TEST_F(ValueControlTest, RadioWithoutGroupStartRepaintsNoGroup) {
  std::int32_t mode = 0;
  auto* a = add<CountingRadio>({10, 10, 110, 24}, &mode, 0);
  auto* b = add<CountingRadio>({10, 30, 110, 44}, &mode, 1);
  dialog->CreateChildren(false);
  a->invalidations = 0;
  b->OnClick({5, 5});
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(a->invalidations, 0);
}

// What a 14-unit box at the left of a 100 x 16 control paints for each value.
TEST_F(ValueControlTest, CheckBoxPaintsTickMixedAndEmpty) {
  std::int32_t value = 0;
  auto* box = add<CFilterCheckbox>(kBoxRect, L"Gain", &value);
  dialog->CreateChildren(false);
  const auto paint = [&](std::int32_t v, bool enabled) {
    value = v;
    box->Enable(enabled);
    auto draw = std::make_unique<RecordingDraw>(box);
    box->Paint(*draw);
    return draw;
  };
  // Box at (0, 1)-(14, 15) of the client area: the client is 16 high, (16 - 14) / 2 = 1.
  {
    auto draw = paint(2, true);
    const auto rects = draw->of("DrawRect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, (CRect{0, 1, 14, 15}));
    EXPECT_EQ(rects[0].color, draw->GetFallbackColor());
    const auto fills = draw->of("FillRect");
    ASSERT_EQ(fills.size(), 2u);  // the background and the inside
    EXPECT_EQ(fills[1].rect, (CRect{1, 2, 13, 14}));
    EXPECT_EQ(fills[1].color, draw->GetBrightTextColor());
    // The mark through (x + 2, y + 7), (x + 5, y + 10), (x + 11, y + 4), then moved inwards,
    // then one lower.
    const auto lines = draw->of("DrawLine");
    ASSERT_EQ(lines.size(), 6u);
    const CPoint expected[6][2] = {{{2, 8}, {5, 11}}, {{5, 11}, {11, 5}}, {{3, 8}, {5, 10}},
                                   {{5, 10}, {10, 5}}, {{2, 9}, {5, 12}}, {{5, 12}, {11, 6}}};
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(lines[i].a, expected[i][0]);
      EXPECT_EQ(lines[i].b, expected[i][1]);
      EXPECT_EQ(lines[i].color, draw->GetFallbackColor());
    }
    const auto texts = draw->of("DrawTextInRect");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect.left, 19);
    EXPECT_EQ(texts[0].color, ControlDraw::Lighten(draw->GetTextColor()));
  }
  {
    auto draw = paint(-1, true);
    EXPECT_TRUE(draw->of("DrawLine").empty());
    const auto fills = draw->of("FillRect");
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[2].rect, (CRect{3, 4, 11, 12}));
    EXPECT_EQ(fills[2].color, draw->GetRole9Color());
  }
  {
    auto draw = paint(-1, false);
    const auto fills = draw->of("FillRect");
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[1].color, ControlDraw::Darken(draw->GetBrightTextColor()));
    EXPECT_EQ(fills[2].color, draw->GetFrameColor());
    EXPECT_EQ(draw->of("DrawTextInRect")[0].color, draw->GetDisabledTextColor());
  }
  {
    auto draw = paint(1, false);
    EXPECT_EQ(draw->of("DrawLine")[0].color, draw->GetRole9Color());
  }
  {
    auto draw = paint(0, true);
    EXPECT_TRUE(draw->of("DrawLine").empty());
    EXPECT_EQ(draw->of("FillRect").size(), 2u);
  }
}

TEST_F(ValueControlTest, SmallFontsMakeASmallerBox) {
  std::int32_t value = 1;
  auto* box = add<CFilterCheckbox>(kBoxRect, L"Gain", &value);
  for (int font : {7, 8, 9}) {
    SCOPED_TRACE(font);
    box->SetFontIndex(font);
    RecordingDraw draw(box);
    box->Paint(draw);
    // Without a window the client area is the logical rectangle: (16 - 12) / 2 = 2 down.
    EXPECT_EQ(draw.of("DrawRect")[0].rect, (CRect{10, 12, 22, 24}));
    EXPECT_EQ(draw.of("DrawTextInRect")[0].rect.left, 27);
  }
}

TEST_F(ValueControlTest, RadioButtonPaintsDiscsOrAPlainButton) {
  std::int32_t mode = 1;
  auto* radio = add<CFilterRadioButton>({10, 10, 110, 24}, L"Always", &mode);
  dialog->CreateChildren(false);
  EXPECT_EQ(radio->GetLayoutHeight(), 14);
  struct Case {
    const char* what;
    bool checked, hovered, enabled;
  };
  const Case cases[] = {
      {"checked", true, false, true},
      {"unchecked, hovered", false, true, true},
      {"checked, disabled", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    radio->SetCheckedValue(c.checked ? 1 : 0);
    radio->SetHoverFlag(c.hovered);
    radio->Enable(c.enabled);
    RecordingDraw draw(radio);
    radio->Paint(draw);
    const auto discs = draw.of("FillEllipse");
    ASSERT_EQ(discs.size(), c.checked ? 3u : 2u);
    EXPECT_EQ(discs[0].rect, (CRect{0, 0, 14, 14}));
    EXPECT_EQ(discs[0].color, draw.GetFallbackColor());
    EXPECT_EQ(discs[1].rect, (CRect{1, 1, 13, 13}));
    const ColorWord bright = draw.GetBrightTextColor();
    EXPECT_EQ(discs[1].color, !c.enabled ? ControlDraw::Darken(bright) : c.hovered ? ControlDraw::Lighten(bright) : bright);
    if (c.checked) {
      EXPECT_EQ(discs[2].rect, (CRect{3, 3, 11, 11}));
      EXPECT_EQ(discs[2].color, c.enabled ? draw.GetFallbackColor() : draw.GetRole9Color());
    }
    const auto texts = draw.of("DrawTextInRect");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"Always");
    EXPECT_EQ(texts[0].rect.left, 19);
    const ColorWord text = draw.GetTextColor();
    EXPECT_EQ(texts[0].color, !c.enabled ? draw.GetDisabledTextColor() : c.hovered ? ControlDraw::Lighten(text) : text);
  }
  radio->Enable(true);
  for (int style : {3, 4}) {
    SCOPED_TRACE(style);
    radio->SetButtonStyle(style);
    RecordingDraw draw(radio);
    radio->Paint(draw);
    // The button's own painting: its text in capitals on its face.
    const auto texts = draw.of("DrawTextInRect");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, L"ALWAYS");
  }
}

}  // namespace
}  // namespace qv::ui_test
