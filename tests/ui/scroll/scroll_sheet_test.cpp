// Copyright Quorvane. All rights reserved.
// A sheet of scroll bars and sliders in both themes, written under the build tree for a
// person to look at: a scrolled view with its vertical bar, a horizontal bar with its
// track held, plain sliders over 0..100 and -100..100, a disabled one, and touch sliders
// plain and filled.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/drawing/surface.h"
#include "ui/scroll/generic_slider.h"
#include "ui/scroll/scrollable_view.h"
#include "../controls/control_sheet.h"
#include "../values/values_fixture.h"

namespace qv::ui_test {
namespace {

using qv::platform::Surface;

constexpr int kSheetW = 420, kSheetH = 240;

// Content rows of alternating shade, one per 20 units.
class RowsView : public CScrollableView {
 public:
  explicit RowsView(CGenericControl* parent) : CScrollableView(parent, L"") {}
  void DrawContent(ControlDraw& draw, std::int32_t, std::int32_t scrollY, std::int32_t width,
                   std::int32_t height) override {
    draw.FillRect({0, 0, width, height}, draw.GetListBackgroundColor());
    for (int y = -(scrollY % 20); y < height; y += 20) {
      const int row = (scrollY + y) / 20;
      if (row % 2 == 0) draw.FillRect({0, y, width, y + 20}, draw.GetFaceColor());
    }
  }
};

// A control that shows one component over a value of its own.
template <class Component>
class ComponentHost : public CGenericButton {
 public:
  ComponentHost(CGenericControl* parent, std::int32_t minimum, std::int32_t maximum, std::int32_t value)
      : CGenericButton(parent, L""), record(makeRecord(minimum, maximum, value)) {}
  void SetRect(const CRect& rect) override {
    CGenericButton::SetRect(rect);
    component.SetRect({0, 0, rect.Width(), rect.Height()});
  }
  void Paint(ControlDraw& draw) override {
    draw.FillRect(GetClientRect(), GetBackgroundColor(draw));
    component.Paint(draw);
  }
  CValue record;
  CValueHolder holder{&record, kDisplayPlain};
  Component component{this, &holder};
};

class HorizontalBar : public CScrollBar {
 public:
  HorizontalBar(CGenericControl* owner, CValueHolder* holder) : CScrollBar(owner, holder, true) {}
};

class SheetTest : public ValueControlTest, public testing::WithParamInterface<int> {};

TEST_P(SheetTest, BarsAndSlidersInTheTheme) {
  const int theme = GetParam();
  auto* view = add<RowsView>({10, 10, 160, 130});
  view->SetContentSize(150, 600);
  view->ScrollTo(0, 200);
  auto* horizontal = static_cast<ComponentHost<HorizontalBar>*>(
      dialog->Add(new ComponentHost<HorizontalBar>(dialog, 0, 400, 100)));
  horizontal->record.step = 100;
  horizontal->SetRect({10, 150, 260, 167});
  auto* fromLeft = add<CGenericSlider>({180, 10, 410, 40}, L"Amount", 70, false);
  fromLeft->SetRange(0, 100);
  fromLeft->SetValue(70);
  auto* centred = add<CGenericSlider>({180, 50, 410, 80}, L"Balance", 70, false);
  centred->SetRange(-100, 100);
  centred->SetValue(-40);
  centred->GetBar()->SetFillColour(0x3080E0);
  auto* disabled = add<CGenericSlider>({180, 90, 410, 120}, L"Disabled", 70, false);
  disabled->SetRange(0, 100);
  disabled->SetValue(30);
  disabled->Enable(false);
  auto* touchPlain = static_cast<ComponentHost<CSliderBarTouch>*>(
      dialog->Add(new ComponentHost<CSliderBarTouch>(dialog, 0, 100, 25)));
  touchPlain->SetRect({280, 140, 410, 170});
  auto* touchFilled = static_cast<ComponentHost<CSliderBarTouch>*>(
      dialog->Add(new ComponentHost<CSliderBarTouch>(dialog, -100, 100, 50)));
  touchFilled->component.SetFillMode(kSliderFillAuto);
  touchFilled->component.SetFillColour(0xE08030);
  touchFilled->SetRect({280, 180, 410, 210});
  dialog->CreateChildren(false);
  horizontal->component.OnLButtonDown({200, 8});  // held on the track after the thumb

  Surface sheet(kSheetW, kSheetH);
  FillSheet(sheet, theme);
  // Every control and the captions inside the sliders.
  std::vector<CGenericControl*> controls;
  for (int i = 0; i < dialog->GetChildCount(); ++i) {
    CGenericControl* control = dialog->GetChildAt(i);
    controls.push_back(control);
    for (int j = 0; j < control->GetChildCount(); ++j) controls.push_back(control->GetChildAt(j));
  }
  for (CGenericControl* control : controls) PaintOnSheet(sheet, *control, theme);
  const std::string name = std::string("ui_scroll_") + (theme == kThemeSilver ? "silver" : "black") + ".png";
  ASSERT_TRUE(sheet.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));

  // The press stepped a page to 200: the thumb spans 83..166 of the host, and the held
  // track after it is the held grey while the track before keeps the normal colour.
  EXPECT_EQ(horizontal->holder.GetValue(), 200);
  EXPECT_EQ(sheet.pixel(10 + 200, 150 + 8) & 0xFFFFFF, 0x3F3F3Fu);
  EXPECT_NE(sheet.pixel(10 + 30, 150 + 8), sheet.pixel(10 + 200, 150 + 8));
}

INSTANTIATE_TEST_SUITE_P(Themes, SheetTest, testing::Values(int{kThemeBlack}, int{kThemeSilver}));

}  // namespace
}  // namespace qv::ui_test
