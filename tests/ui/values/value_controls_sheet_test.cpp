// Copyright Quorvane. All rights reserved.
// A sheet of the value-bound controls and the small controls in both themes, written under
// the build tree for a person to look at: check boxes in every state, radio buttons, a
// drop-down, a label, a static box, a progress bar and a text box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "platform/window/paint.h"
#include "ui/draw/win_control_dc.h"
#include "ui/labels/generic_progress.h"
#include "ui/labels/static_box.h"
#include "ui/labels/text_box.h"
#include "ui/values/filter_checkbox.h"
#include "ui/values/filter_drop_down.h"
#include "ui/values/filter_label.h"
#include "values_fixture.h"

namespace qv::ui_test {
namespace {

using qv::platform::DeviceContext;
using qv::platform::Surface;

// Lays out one of each control on the dialog, then builds a single picture of them on an
// off-screen surface. The background is filled first; after that each child is either painted
// straight onto the surface or, if it does not paint itself through Paint, captured from its
// window and copied in. Theme and brightness are set anew on each drawing context, as none is
// shared between controls. The test runs once per theme and ends with a PNG and one pixel
// comparison.
constexpr int kSheetW = 480, kSheetH = 250;

class SheetTest : public ValueControlTest, public testing::WithParamInterface<int> {};

TEST_P(SheetTest, EveryControlInTheTheme) {
  const int theme = GetParam();
  // Bound by address below. Each check box has a variable of its own, while both radio buttons
  // share mode, whose 1 equals the checked value of "Always" and not the 0 of "Automatic".
  std::int32_t on = 1, off = 0, mixed = -1, disabledOn = 1, mode = 1, zero = 0;
  CValue choice = makeRecord(0, 1, 1, CValue::kChoice, L"Color Theme");
  choice.addChoice(L"Black");
  choice.addChoice(L"Silver");

  add<CFilterCheckbox>({10, 10, 200, 26}, L"Use GPU when possible.", &on);
  add<CFilterCheckbox>({10, 32, 200, 48}, L"Enable cache", &off);
  add<CFilterCheckbox>({10, 54, 200, 70}, L"Some groups collapsed", &mixed);
  add<CFilterCheckbox>({10, 76, 200, 92}, L"Disabled", &disabledOn)->Enable(false);
  auto* first = add<CFilterRadioButton>({10, 100, 200, 114}, L"Automatic", &mode);
  first->SetCheckedValue(0);
  first->SetGroupStart(true);
  add<CFilterRadioButton>({10, 120, 200, 134}, L"Always", &mode)->SetCheckedValue(1);
  add<CFilterDropDown>({10, 144, 250, 167}, L"Theme", &choice);
  add<CFilterLabel>({10, 176, 200, 194}, L"A label of two words");
  add<CStaticBox>({270, 10, 350, 60}, 0);
  auto* bar = add<CGenericProgress>({270, 70, 470, 86}, L"");
  bar->SetRange(0, 100);
  bar->SetPosition(60);
  add<CTextBox>({270, 96, 470, 160}, L"A multi-line text box wraps its words at the right edge.");
  add<CFilterCheckbox>({270, 176, 470, 192}, L"Bound to zero", &zero);
  dialog->CreateChildren(false);

  Surface sheet(kSheetW, kSheetH);
  {
    // This context lives in a block of its own, so it is gone before the loop opens others on the
    // same surface. The control is null because only the theme's background colour is wanted from
    // it.
    DeviceContext whole(sheet);
    WinControlDC background(nullptr, &whole);
    background.SetTheme(theme);
    background.SetBrightness(80);
    whole.fillRect({0, 0, kSheetW, kSheetH}, background.GetDialogBackgroundColor());
  }
  for (int i = 0; i < dialog->GetChildCount(); ++i) {
    CGenericControl* control = dialog->GetChildAt(i);
    const CRect r = control->CopyRect();
    if (control->IsOwnerPainted()) {
      // The context's origin is the control's top left corner, since Paint draws from 0, 0 and
      // would otherwise put every control in the sheet's corner.
      DeviceContext dc(sheet, {r.left, r.top});
      WinControlDC draw(control, &dc);
      draw.SetTheme(theme);
      draw.SetBrightness(80);
      draw.ApplyDpiTransform();
      control->Paint(draw);
    } else {
      const std::optional<Surface> shot = qv::platform::captureWindow(control->GetWindowHandle());
      ASSERT_TRUE(shot.has_value());
      DeviceContext dc(sheet);
      dc.copyFrom(*shot, {0, 0, shot->width(), shot->height()}, {r.left, r.top, r.right, r.bottom});
    }
  }
  // The theme is part of the name, so the second run does not overwrite the first one's picture.
  const std::string name = std::string("ui_value_controls_") + (theme == kThemeSilver ? "silver" : "black") + ".png";
  ASSERT_TRUE(sheet.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));

  // The ticked box's inside differs from the empty one's where the mark runs.
  EXPECT_NE(sheet.pixel(10 + 5, 10 + 1 + 10), sheet.pixel(10 + 5, 32 + 1 + 10));
}

INSTANTIATE_TEST_SUITE_P(Themes, SheetTest, testing::Values(int{kThemeBlack}, int{kThemeSilver}));

}  // namespace
}  // namespace qv::ui_test
