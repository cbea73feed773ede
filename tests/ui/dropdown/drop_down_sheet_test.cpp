// Copyright Quorvane. All rights reserved.
// A sheet of the drop-downs in both themes, written under the build tree for a person to
// look at: a combo with a caption, an editable drop-down with typed text, a spin drop-down
// and a tab bar with its tab drop-down, each closed at the left and open at the right
// (the popup list painted where its window lies).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "platform/window/paint.h"
#include "ui/draw/win_control_dc.h"
#include "ui/tabs/tab_bar.h"
#include "dropdown_fixture.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::DeviceContext;
using pf::Surface;

constexpr int kSheetW = 620, kSheetH = 440;

class StepSpin : public CSpinDropDown {
 public:
  explicit StepSpin(CGenericControl* parent) : CSpinDropDown(parent, L"", nullptr) {}
  void StepFirst() override {}
  void StepSecond() override {}
  bool CanStepFirst() override { return true; }
  bool CanStepSecond() override { return false; }
};

class DropDownSheetTest : public DropDownTest, public testing::WithParamInterface<int> {
 protected:
  void paintControl(Surface& sheet, CGenericControl& control, CPoint origin, int theme) {
    const CRect r = control.CopyRect();
    if (control.IsOwnerPainted()) {
      DeviceContext dc(sheet, {origin.x + r.left, origin.y + r.top});
      WinControlDC draw(&control, &dc);
      draw.SetTheme(theme);
      draw.ApplyDpiTransform();
      control.Paint(draw);
      return;
    }
    const std::optional<Surface> shot = pf::captureWindow(control.GetWindowHandle());
    ASSERT_TRUE(shot.has_value());
    DeviceContext dc(sheet);
    dc.copyFrom(*shot, {0, 0, shot->width(), shot->height()},
                {origin.x + r.left, origin.y + r.top, origin.x + r.right, origin.y + r.bottom});
  }
  // The popup's background and its list where the popup window lies, in dialog coordinates.
  void paintPopup(Surface& sheet, CGenericDropDown& dropDown, int theme) {
    const pf::Rect p = popupRect(dropDown);
    const CPoint origin{p.left - kDialogRect.left, p.top - kDialogRect.top};
    {
      DeviceContext dc(sheet, {origin.x, origin.y});
      WinControlDC draw(&dropDown.GetPopup(), &dc);
      draw.SetTheme(theme);
      dc.fillRect({0, 0, p.right - p.left, p.bottom - p.top}, dropDown.GetPopup().GetBackgroundColor(draw));
    }
    paintControl(sheet, *dropDown.GetList(), origin, theme);
  }
};

TEST_P(DropDownSheetTest, DropDownsOpenAndClosedInTheTheme) {
  const int theme = GetParam();
  const std::vector<std::wstring> themes{L"Black", L"Silver", L"Custom"};
  RecordingCombo* comboClosed = addCombo({10, 10, 250, 33}, themes, L"Theme");
  RecordingCombo* comboOpen = addCombo({290, 10, 530, 33}, themes, L"Theme");
  for (RecordingCombo* combo : {comboClosed, comboOpen}) {
    combo->GetList()->SetSelection(combo->GetList()->GetRoot().GetChild(1), true, false);
  }

  auto* editClosed = addDropDown<CEditDropDown>({10, 130, 250, 153}, L"Preset", nullptr);
  auto* editOpen = addDropDown<CEditDropDown>({290, 130, 530, 153}, L"Preset", nullptr);
  for (CEditDropDown* edit : {editClosed, editOpen}) {
    for (const wchar_t* text : {L"Alpha", L"Beta", L"alps", L"Gamma"}) edit->AddItem(text);
    pf::setWindowText(edit->GetTextBox()->GetWindowHandle(), L"Al");
  }
  editOpen->GetTextBox()->OnKeyUp('L');
  ASSERT_FALSE(editOpen->IsClosed());

  auto* spinClosed = addDropDown<StepSpin>({10, 230, 250, 253});
  auto* spinOpen = addDropDown<StepSpin>({290, 230, 530, 253});
  for (StepSpin* spin : {spinClosed, spinOpen}) {
    AddRows(*spin->GetList(), {L"25 %", L"50 %", L"100 %"});
    spin->UpdateButtons();
  }

  std::vector<CTabDropDown*> tabDropDowns;
  for (int x : {10, 290}) {
    auto* bar = static_cast<CTabBar*>(dialog->Add(new CTabBar(dialog)));
    for (const wchar_t* text : {L"General", L"Analytics", L"Colour"}) bar->AddTab(text, nullptr, L"", true);
    bar->SetRect({x, 330, x + 170, 365});
    tabDropDowns.push_back(add<CTabDropDown>({x + 178, 331, x + 240, 364}, L"", bar, nullptr));
    // Wider than the drop-down, so the tab names show whole.
    tabDropDowns.back()->SetPopupWidth(140);
  }
  dialog->CreateChildren(false);
  for (CTabDropDown* tabs : tabDropDowns) tabs->UpdateList();

  for (CGenericDropDown* open : std::initializer_list<CGenericDropDown*>{comboOpen, spinOpen, tabDropDowns[1]}) {
    open->ShowPopup(true);
  }

  Surface sheet(kSheetW, kSheetH);
  {
    DeviceContext whole(sheet);
    WinControlDC background(nullptr, &whole);
    background.SetTheme(theme);
    whole.fillRect({0, 0, kSheetW, kSheetH}, background.GetDialogBackgroundColor());
  }
  for (int i = 0; i < dialog->GetChildCount(); ++i) {
    CGenericControl* control = dialog->GetChildAt(i);
    if (control->IsVisible()) paintControl(sheet, *control, {0, 0}, theme);
  }
  for (CGenericDropDown* open :
       std::initializer_list<CGenericDropDown*>{comboOpen, editOpen, spinOpen, tabDropDowns[1]}) {
    paintPopup(sheet, *open, theme);
  }
  const std::string name = std::string("ui_dropdowns_") + (theme == kThemeSilver ? "silver" : "black") + ".png";
  ASSERT_TRUE(sheet.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));

  // The open combo's popup lies right under it, as wide as it, in the list background.
  const pf::Rect popup = popupRect(*comboOpen);
  EXPECT_EQ(popup.left - kDialogRect.left, 290 + CGenericDropDown::kDefaultCaptionWidth);
  EXPECT_EQ(popup.top - kDialogRect.top, 33);
  const std::uint32_t list = theme == kThemeSilver ? 240 : 224;
  EXPECT_EQ(sheet.pixel(popup.right - kDialogRect.left - 3, popup.bottom - kDialogRect.top - 3) & 0xFFFFFF,
            list * 0x010101u);
  // Nothing is drawn there for the closed combo.
  EXPECT_NE(sheet.pixel(popup.right - kDialogRect.left - 3 - 280, popup.bottom - kDialogRect.top - 3) & 0xFFFFFF,
            list * 0x010101u);
}

INSTANTIATE_TEST_SUITE_P(Themes, DropDownSheetTest, testing::Values(int{kThemeBlack}, int{kThemeSilver}));

}  // namespace
}  // namespace qv::ui_test
