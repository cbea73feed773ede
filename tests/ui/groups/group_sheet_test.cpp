// Copyright Quorvane. All rights reserved.
// A sheet of parameter groups in both themes, written under the build tree for a person to
// look at: a titled group of each common header style holding a check box, a drop-down and
// a value box (one of them focused), and a collapsed group showing only its header.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../values/edit_box_fixture.h"
#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "platform/window/focus.h"
#include "ui/draw/win_control_dc.h"
#include "ui/groups/param_group.h"
#include "ui/values/filter_checkbox.h"
#include "ui/values/filter_drop_down.h"

namespace qv::ui_test {
namespace {

using qv::platform::DeviceContext;
using qv::platform::Surface;

constexpr int kSheetW = 560, kSheetH = 250;

class GroupSheetTest : public ValueControlTest, public testing::WithParamInterface<int> {
 protected:
  // A group of the style with the three value controls, laid out at `rect`.
  CFilterParamGroup* section(CFilterParamGroup* root, const wchar_t* title, std::int32_t style, const CRect& rect) {
    CFilterParamGroup* g = CreateParamGroup(root, title);
    g->SetCaptionStyle(style);
    g->SetSpacing(4);
    auto* check = static_cast<CFilterCheckbox*>(g->Add(new CFilterCheckbox(g, L"Use GPU when possible.", &gpu)));
    check->SetHeight(16);
    auto* drop = static_cast<CFilterDropDown*>(g->Add(new CFilterDropDown(g, L"Theme", &themeRecord)));
    drop->SetHeight(23);
    auto* edit = static_cast<EditBoxOwner*>(g->Add(new EditBoxOwner(g, &threads, 0, 64)));
    edit->SetHeight(20);
    edit->SetWidth(60);
    edit->SetHorizontalAlignment(kAlignStart);
    g->SetRect(rect);
    return g;
  }
  static void paintTree(Surface& sheet, CGenericControl& control, int theme) {
    const CRect r = control.CopyRect();
    if (control.IsVisible()) {
      DeviceContext dc(sheet, {r.left, r.top});
      WinControlDC draw(&control, &dc);
      draw.SetTheme(theme);
      draw.SetBrightness(80);
      draw.ApplyDpiTransform();
      control.Paint(draw);
    }
    for (CGenericControl* c = control.GetFirstChild(); c; c = c->GetNextSibling()) {
      if (c->IsVisible()) paintTree(sheet, *c, theme);
    }
  }

  std::int32_t gpu = 1;
  std::int32_t threads = 8;
  CValue themeRecord = makeRecord(0, 1, 1, CValue::kChoice, L"Color Theme");
};

TEST_P(GroupSheetTest, GroupsWithValueControls) {
  const int theme = GetParam();
  themeRecord.addChoice(L"Black");
  themeRecord.addChoice(L"Silver");
  CFilterParamGroup* root = CreateParamGroup(dialog, L"");
  CFilterParamGroup* bar = section(root, L"Display", 0, {10, 10, 270, 120});
  CFilterParamGroup* etched = section(root, L"Performance", 2, {290, 10, 550, 120});
  CFilterParamGroup* folded = section(root, L"Advanced", 0, {10, 140, 270, 240});
  folded->SetCollapsible(true);
  section(root, L"Preview", 1, {290, 140, 550, 240});
  dialog->CreateChildren(false);
  folded->SetExpanded(false);
  root->SetRect({0, 0, kSheetW, kSheetH});
  // The root group lays its sections out again one below the other; put them back in two
  // columns for the sheet.
  bar->SetRect({10, 10, 270, 10 + bar->GetLayoutHeight()});
  etched->SetRect({290, 10, 550, 10 + etched->GetLayoutHeight()});
  folded->SetRect({10, 140, 270, 140 + folded->GetLayoutHeight()});
  root->GetChildAt(3)->SetRect({290, 140, 550, 140 + root->GetChildAt(3)->GetLayoutHeight()});
  // The value box of the second section has the keyboard focus: a light field with a caret.
  qv::platform::setActiveWindow(dialog->GetDialogWindow());
  auto* focused = static_cast<EditBoxOwner*>(etched->GetChildAt(3));
  focused->SetFocus();
  focused->box.SetCaretFlag(true);

  Surface sheet(kSheetW, kSheetH);
  paintTree(sheet, *root, theme);
  const std::string name = std::string("ui_param_groups_") + (theme == kThemeSilver ? "silver" : "black") + ".png";
  ASSERT_TRUE(sheet.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));

  // The header bar of style 0 differs from the group's inside below it.
  EXPECT_NE(sheet.pixel(150, 10 + 5), sheet.pixel(150, 10 + 26 + 60));
  // The collapsed group ends below its header: the root's background shows there.
  EXPECT_EQ(folded->CopyRect().Height(), 26);
  EXPECT_EQ(sheet.pixel(150, 140 + 60), sheet.pixel(5, 245));
}

INSTANTIATE_TEST_SUITE_P(Themes, GroupSheetTest, testing::Values(int{kThemeBlack}, int{kThemeSilver}));

}  // namespace
}  // namespace qv::ui_test
