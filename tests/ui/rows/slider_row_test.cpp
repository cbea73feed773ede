// Copyright Quorvane. All rights reserved.
// The slider row: where its parts lie (name width, edit width, the 19 units kept for "%",
// the wide sign), the drag through the bar, the edit box and the bar showing one value
// through the row's holder, Up and Down taking precedence over the box, the cursor, and the
// two-line row's layout and text hook.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "rows_fixture.h"
#include "ui/rows/filter_slider.h"
#include "ui/rows/slider_with_text.h"

namespace qv::ui_test {
namespace {

using qv::platform::VK_BACK;
using qv::platform::VK_END;
using qv::platform::VK_UP;

// A row 300 wide and 26 tall at (20, 40) of the dialog.
constexpr CRect kRowRect{20, 40, 320, 66};

struct LayoutCase {
  const char* what;
  std::int32_t kind;
  std::int32_t nameWidth, editWidth;
  bool widePercent;
  CRect name, bar, edit;
  bool hasPercent;
  CRect percent;
};

// The edit box's caret timer wants the window system of the fixture.
class SliderRowLayout : public RowTest {};

TEST_F(SliderRowLayout, PartsFollowTheWidths) {
  const LayoutCase cases[] = {
      {"defaults, percent", kDisplayPercent, 80, 40, false, {0, 0, 80, 26}, {80, 0, 234, 26}, {241, 0, 281, 26}, true,
       {288, 0, 300, 26}},
      {"plain keeps the 19 units free", kDisplayPlain, 80, 40, false, {0, 0, 80, 26}, {80, 0, 234, 26},
       {241, 0, 281, 26}, false, {}},
      {"signed has no sign either", kDisplaySigned, 80, 40, false, {0, 0, 80, 26}, {80, 0, 234, 26},
       {241, 0, 281, 26}, false, {}},
      {"signed percent", kDisplayPercent | kDisplaySigned, 80, 40, false, {0, 0, 80, 26}, {80, 0, 234, 26},
       {241, 0, 281, 26}, true, {288, 0, 300, 26}},
      {"wide percent reaches 2 out on each side", kDisplayPercent, 80, 40, true, {0, 0, 80, 26}, {80, 0, 234, 26},
       {241, 0, 281, 26}, true, {286, 0, 302, 26}},
      {"name width 100", kDisplayPercent, 100, 40, false, {0, 0, 100, 26}, {100, 0, 234, 26}, {241, 0, 281, 26}, true,
       {288, 0, 300, 26}},
      {"edit width 55", kDisplayPlain, 80, 55, false, {0, 0, 80, 26}, {80, 0, 219, 26}, {226, 0, 281, 26}, false, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    CValue record = makeRecord(-100, 100, 0);
    CFilterSlider row(nullptr, L"Brightness", &record, c.kind);
    row.SetNameWidth(c.nameWidth);
    row.SetEditWidth(c.editWidth);
    row.SetWidePercent(c.widePercent);
    row.SetRect(kRowRect);
    EXPECT_EQ(row.GetNameLabel().GetRectRef(), c.name);
    EXPECT_EQ(row.GetSliderBar().GetRectRef(), c.bar);
    EXPECT_EQ(row.GetEditBox().GetRectRef(), c.edit);
    ASSERT_EQ(row.GetPercentLabel() != nullptr, c.hasPercent);
    if (c.hasPercent) {
      EXPECT_EQ(row.GetPercentLabel()->GetRectRef(), c.percent);
      EXPECT_EQ(*row.GetPercentLabel()->GetText(), L"%");
    }
  }
}

TEST_F(SliderRowLayout, DefaultsOfTheRow) {
  CValue record = makeRecord(0, 100, 0, CValue::kPercentage);
  CFilterSlider row(nullptr, L"Brightness", &record);
  EXPECT_EQ(row.GetHeight(), 26);
  EXPECT_EQ(row.GetNameWidth(), 80);
  EXPECT_EQ(row.GetEditWidth(), 40);
  EXPECT_FALSE(row.GetShowAutoForZero());
  EXPECT_FALSE(row.GetWidePercent());
  EXPECT_TRUE(row.IsTabStop());
  // The record form without a kind shows a plain number, whatever the record's kind.
  EXPECT_EQ(row.GetKind(), kDisplayPlain);
  EXPECT_EQ(row.GetPercentLabel(), nullptr);
  // The name label shows the row's text.
  EXPECT_EQ(*row.GetNameLabel().GetText(), L"Brightness");
}

class SliderRowTest : public RowTest {
 protected:
  CFilterSlider* addRow(CValue* record, std::int32_t kind = kDisplayPlain) {
    row = add<CFilterSlider>(kRowRect, L"Brightness", record, kind);
    dialog->CreateChildren(false);
    return row;
  }
  // The touch bar's value under x, by the bar's geometry: a 14-unit thumb whose centre
  // runs from 7 units after the bar's left to 7 before its right, rounded half up.
  static std::int32_t referenceValueAt(int x, const CRect& bar, double minimum, double maximum) {
    const double along = (x - bar.left - 7.0) / (bar.Width() - 14.0);
    const double v = std::floor(minimum + (maximum - minimum) * along + 0.5);
    return static_cast<std::int32_t>(std::min(std::max(v, minimum), maximum));
  }
  static int referenceThumbCentre(const CRect& bar, double value, double minimum, double maximum) {
    return static_cast<int>(std::floor(bar.left + 7 + (bar.Width() - 14.0) * (value - minimum) / (maximum - minimum) + 0.5));
  }
  std::wstring editText() {
    std::array<wchar_t, 20> buffer{};
    row->GetEditBox().FormatValue(buffer.data(), buffer.size());
    return buffer.data();
  }

  CFilterSlider* row = nullptr;
};

TEST_F(SliderRowTest, DragThroughTheBarMovesTheValue) {
  CValue record = makeRecord(0, 100, 50);
  addRow(&record);
  const CRect bar{80, 0, 234, 26};
  // The thumb sits at 157: a press at 200 lies beside it and jumps there.
  row->OnLButtonDown({200, 13});
  EXPECT_TRUE(row->IsDragging());
  EXPECT_EQ(record.map.GetValue(-1), referenceValueAt(200, bar, 0, 100));
  row->OnMouseDrag({120, 13});
  EXPECT_TRUE(row->IsDragging());
  EXPECT_EQ(record.map.GetValue(-1), referenceValueAt(120, bar, 0, 100));
  // Dragging on past the name keeps the minimum.
  row->OnMouseDrag({10, 13});
  EXPECT_EQ(record.map.GetValue(-1), 0);
  row->OnMouseDrag({120, 13});
  // Released anywhere, even over the edit box, the drag ends at the last value.
  row->OnLButtonUp({260, 13});
  EXPECT_FALSE(row->IsDragging());
  EXPECT_EQ(record.map.GetValue(-1), referenceValueAt(120, bar, 0, 100));
  row->OnMouseDrag({200, 13});
  EXPECT_EQ(record.map.GetValue(-1), referenceValueAt(120, bar, 0, 100));
  // Each change reaches the dialog once: press, drag, to the minimum, back.
  EXPECT_EQ(recording->changes.size(), 4u);
}

TEST_F(SliderRowTest, PressesAwayFromTheBarDoNotDrag) {
  CValue record = makeRecord(0, 100, 50);
  addRow(&record);
  for (CPoint p : {CPoint{20, 13}, CPoint{260, 13}, CPoint{295, 13}}) {
    row->OnLButtonDown(p);
    EXPECT_FALSE(row->IsDragging()) << p.x;
    row->OnMouseDrag({120, 13});
    row->OnLButtonUp(p);
  }
  EXPECT_EQ(record.map.GetValue(-1), 50);
  EXPECT_TRUE(recording->changes.empty());
}

TEST_F(SliderRowTest, MouseIsIgnoredWhileDisabledOrInactive) {
  CValue record = makeRecord(0, 100, 50);
  addRow(&record);
  row->Enable(false);
  row->OnLButtonDown({200, 13});
  EXPECT_FALSE(row->IsDragging());
  row->Enable(true);
  row->SetActive(false);
  row->OnLButtonDown({200, 13});
  EXPECT_FALSE(row->IsDragging());
  EXPECT_EQ(record.map.GetValue(-1), 50);
  // An inactive row cannot be enabled either.
  row->Enable(false);
  row->Enable(true);
  EXPECT_FALSE(row->IsEnabled());
}

TEST_F(SliderRowTest, EditBoxAndBarShowOneValue) {
  CValue record = makeRecord(0, 100, 50);
  addRow(&record);
  const CRect bar{80, 0, 234, 26};
  focus(*row);
  row->OnLButtonDown({270, 13});
  row->OnLButtonUp({270, 13});
  EXPECT_TRUE(row->OnKeyDown(VK_END));
  EXPECT_TRUE(row->OnKeyDown(VK_BACK));  // "50" -> "5"
  EXPECT_EQ(record.map.GetValue(-1), 5);
  EXPECT_EQ(row->GetSliderBar().GetThumbCentre(), referenceThumbCentre(bar, 5, 0, 100));
  // Up steps the value although the box has the caret, and the box keeps its caret.
  EXPECT_TRUE(row->OnKeyDown(VK_UP));
  EXPECT_EQ(record.map.GetValue(-1), 6);
  EXPECT_TRUE(row->OnKeyDown('7'));  // typed after the 6
  EXPECT_EQ(record.map.GetValue(-1), 67);
  EXPECT_EQ(row->GetSliderBar().GetThumbCentre(), referenceThumbCentre(bar, 67, 0, 100));
  // A digit that would leave the limits is dropped.
  EXPECT_TRUE(row->OnKeyDown('9'));
  EXPECT_EQ(record.map.GetValue(-1), 67);
  // The bar's change shows in the box.
  row->OnLButtonDown({200, 13});
  row->OnLButtonUp({200, 13});
  EXPECT_EQ(editText(), std::to_wstring(referenceValueAt(200, bar, 0, 100)));
  // Backspace, Up, the digit and the press: four reports.
  EXPECT_EQ(recording->changes.size(), 4u);
  EXPECT_FALSE(row->OnKeyDown('A'));
}

TEST_F(SliderRowTest, SignedRowFormatsAndStepsAroundZero) {
  CValue record = makeRecord(-100, 100, -1);
  addRow(&record, kDisplaySigned | kDisplayPercent);
  EXPECT_EQ(editText(), L"-1");
  row->OnKeyDown(VK_UP);
  EXPECT_EQ(editText(), L"0");
  row->OnKeyDown(VK_UP);
  EXPECT_EQ(editText(), L"+1");
  ASSERT_NE(row->GetPercentLabel(), nullptr);
}

TEST_F(SliderRowTest, TextBeamOnlyOverTheFocusedEditBox) {
  CValue record = makeRecord(0, 100, 50);
  addRow(&record);
  const CurrentCursor arrow{kSystemCursorArrow, true};
  const CurrentCursor beam{kSystemCursorIBeam, true};
  EXPECT_TRUE(row->OnSetCursor({260, 13}));
  EXPECT_EQ(GetCurrentCursor(), arrow);
  focus(*row);
  ASSERT_TRUE(row->HasFocus());
  struct Case {
    CPoint point;
    CurrentCursor cursor;
  };
  for (const Case& c : {Case{{260, 13}, beam}, Case{{150, 13}, arrow}, Case{{241, 0}, beam}, Case{{40, 13}, arrow},
                        Case{{290, 13}, arrow}}) {
    EXPECT_TRUE(row->OnSetCursor(c.point));
    EXPECT_EQ(GetCurrentCursor(), c.cursor) << c.point.x;
  }
}

// A two-line row whose text names the value.
class DescribedSlider : public CFilterSliderWithText {
 public:
  using CFilterSliderWithText::CFilterSliderWithText;
  void UpdateText() override {
    ++updates;
    GetTextLabel().SetText((L"value " + std::to_wstring(GetValue())).c_str());
  }
  int updates = 0;
};

TEST_F(SliderRowLayout, TwoLinesKeepTheFirstLinesHeightAndTheTextLiesUnderTheBar) {
  CValue record = makeRecord(0, 100, 0);
  DescribedSlider row(nullptr, L"Detail", &record, kDisplayPercent);
  EXPECT_EQ(row.GetHeight(), 44);
  EXPECT_EQ(row.GetFontIndex(), 7);
  EXPECT_TRUE(row.GetShowAutoForZero());
  row.SetEditWidth(60);    // not used by the two-line row
  row.SetWidePercent(true);  // nor this
  row.SetRect({0, 0, 300, 50});
  EXPECT_EQ(row.GetNameLabel().GetRectRef(), (CRect{0, 0, 80, 26}));
  EXPECT_EQ(row.GetSliderBar().GetRectRef(), (CRect{80, 0, 234, 26}));
  EXPECT_EQ(row.GetEditBox().GetRectRef(), (CRect{241, 0, 281, 26}));
  ASSERT_NE(row.GetPercentLabel(), nullptr);
  EXPECT_EQ(row.GetPercentLabel()->GetRectRef(), (CRect{288, 0, 300, 26}));
  EXPECT_EQ(row.GetTextLabel().GetRectRef(), (CRect{80, 26, 234, 50}));
}

}  // namespace
}  // namespace qv::ui_test
