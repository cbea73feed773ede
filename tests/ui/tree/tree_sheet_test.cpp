// Copyright Quorvane. All rights reserved.
// A sheet of trees in both themes, written under the build tree for a person to look at:
// a plain tree open (a selected row with a subtitle, a hovered row, a separator, a locked
// row) and the same tree closed, and a check-box tree open with a mixed parent and closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "ui/draw/win_control_dc.h"
#include "tree_fixture.h"

namespace qv::ui_test {
namespace {

using qv::platform::DeviceContext;
using qv::platform::Surface;

constexpr int kSheetW = 440, kSheetH = 340;

// Darkening per 8-bit channel: (c - 16) x 7/8, nothing left below 16.
std::uint32_t DarkenGrey(std::uint32_t c) { return c < 16 ? 0 : (c - 16) * 7 / 8; }

class TreeSheetTest : public TreeTest, public testing::WithParamInterface<int> {
 protected:
  RecordingTree* plainTree(const CRect& rect, bool open) {
    auto* tree = add<RecordingTree>(rect);
    BuildOutline(*tree, {{0, L"Presets", true, open},
                         {1, L"Portrait"},
                         {1, L"Landscape"},
                         {1, L"Night"},
                         {0, L"Film stocks", true, open},
                         {1, L"Fine grain"},
                         {0, L"Locked row", false}});
    FindText(*tree, L"Landscape")->SetSubtitle(L"Soft light and warm tones for wide views");
    FindText(*tree, L"Film stocks")->SetSeparator(true);
    return tree;
  }
  RecordingCheckboxTree* checkTree(const CRect& rect, bool open) {
    auto* tree = add<RecordingCheckboxTree>(rect);
    BuildOutline(*tree, {{0, L"Plug-ins", true, open},
                         {1, L"Mutenza6", true, open},
                         {2, L"OpenFX"},
                         {2, L"After Effects"},
                         {1, L"Halvix3"},
                         {0, L"Documentation"}});
    return tree;
  }
};

TEST_P(TreeSheetTest, TreesOpenAndClosedInTheTheme) {
  const int theme = GetParam();
  auto* open = plainTree({10, 10, 210, 170}, true);
  auto* closed = plainTree({230, 10, 430, 170}, false);
  auto* checksOpen = checkTree({10, 180, 210, 330}, true);
  auto* checksClosed = checkTree({230, 180, 430, 330}, false);
  dialog->CreateChildren(false);
  open->SetSelection(FindText(*open, L"Landscape"), false, false);
  const TreeRow& night = open->GetRows()[static_cast<std::size_t>(open->RowIndexOf(FindText(*open, L"Night")))];
  open->OnMouseMove({100, night.top + 5});
  ASSERT_EQ(open->GetHoverItem(), night.item);
  closed->SetSelection(FindText(*closed, L"Film stocks"), false, false);
  for (auto* tree : {checksOpen, checksClosed}) {
    const TreeRow& row = tree->GetRows()[static_cast<std::size_t>(tree->RowIndexOf(FindText(*tree, L"Documentation")))];
    tree->OnLButtonDown({row.depth * 20 + 28, row.top + 10});
    tree->OnLButtonUp({row.depth * 20 + 28, row.top + 10});
  }
  FindText(*checksOpen, L"OpenFX")->SetCheckState(kChecked);
  checksOpen->OnBoxValueChanged(*FindText(*checksOpen, L"OpenFX"));
  ASSERT_EQ(FindText(*checksOpen, L"Plug-ins")->GetCheckState(), kMixed);

  Surface sheet(kSheetW, kSheetH);
  {
    DeviceContext whole(sheet);
    WinControlDC background(nullptr, &whole);
    background.SetTheme(theme);
    whole.fillRect({0, 0, kSheetW, kSheetH}, background.GetDialogBackgroundColor());
  }
  for (CGenericControl* control : {static_cast<CGenericControl*>(open), static_cast<CGenericControl*>(closed),
                                   static_cast<CGenericControl*>(checksOpen),
                                   static_cast<CGenericControl*>(checksClosed)}) {
    const CRect r = control->CopyRect();
    DeviceContext dc(sheet, {r.left, r.top});
    WinControlDC draw(control, &dc);
    draw.SetTheme(theme);
    draw.ApplyDpiTransform();
    control->Paint(draw);
  }
  const std::string name = std::string("ui_tree_") + (theme == kThemeSilver ? "silver" : "black") + ".png";
  ASSERT_TRUE(sheet.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));

  // The selected row is the list background darkened four times, across the view's width
  // (the open tree shows its bar from x 183).
  const std::uint32_t list = theme == kThemeSilver ? 240 : 224;
  const std::uint32_t selected = DarkenGrey(DarkenGrey(DarkenGrey(DarkenGrey(list))));
  const int landscapeTop = open->GetRows()[2].top;
  EXPECT_EQ(sheet.pixel(10 + 180, 10 + landscapeTop + 3) & 0xFFFFFF, selected * 0x010101u);
  EXPECT_EQ(sheet.pixel(10 + 180, 10 + 1) & 0xFFFFFF, list * 0x010101u);
}

INSTANTIATE_TEST_SUITE_P(Themes, TreeSheetTest, testing::Values(int{kThemeBlack}, int{kThemeSilver}));

}  // namespace
}  // namespace qv::ui_test
