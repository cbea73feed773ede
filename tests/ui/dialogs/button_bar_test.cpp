// Copyright Quorvane. All rights reserved.
// The dialog's button bar: where its buttons go, the dialog's layout around it, the groups
// a dialog is built from, the layout repeated when a group folds, and a picture of a small
// settings dialog at two resolutions.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "../values/edit_box_fixture.h"
#include "dialog_fixture.h"
#include "platform/window/paint.h"
#include "ui/buttons/push_button.h"
#include "ui/groups/param_group.h"
#include "ui/values/filter_checkbox.h"
#include "ui/values/filter_drop_down.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;
using pf::InputScript;
using pf::VK_ESCAPE;

class ButtonBarTest : public DialogTest {
 protected:
  static void closeAtOnce(TestDialog&, InputScript& s) { s.key(VK_ESCAPE); }
  static Probe* sizedProbe(TestDialog& d, CGenericControl& parent, std::string name, int width, int height) {
    Probe* p = d.addProbe(parent, std::move(name), {0, 0, 0, 0});
    p->SetWidth(width);
    p->SetHeight(height);
    return p;
  }
};

struct BarCase {
  bool vertical;
  bool reverse;
};

class ButtonBarPlacementTest : public ButtonBarTest, public testing::WithParamInterface<BarCase> {};

// Two further buttons (60 and 70 wide) and OK and Cancel (90 x 22, margin 1) in the
// default strip: the bottom 43 units, 20 in from each side when horizontal, 5 apart.
TEST_P(ButtonBarPlacementTest, PlacesTheButtonsInTheDefaultStrip) {
  const BarCase c = GetParam();
  TestDialog dialog;
  dialog.reverseBar = c.reverse;
  Probe* first = nullptr;
  Probe* second = nullptr;
  dialog.build = [&](TestDialog& d) {
    d.CreateButtonBar();
    CGenericContainer* bar = d.GetButtonBar();
    ASSERT_NE(bar, nullptr);
    first = sizedProbe(d, *bar, "first", 60, 22);
    second = sizedProbe(d, *bar, "second", 70, 22);
    d.AddExtraBarButton(first);
    d.AddExtraBarButton(second);
    d.CreateOKButton();
    d.CreateCancelButton();
  };
  CRect client{};
  dialog.created = [&](TestDialog& d) {
    d.PlaceOnMonitor(400, 200, false);
    client = d.GetClientSize();
    d.LayoutButtonBar(nullptr, c.vertical);
  };
  runModal(dialog, closeAtOnce);
  ASSERT_NE(first, nullptr);
  const int w = client.Width();
  const int b = client.Height();
  const int t = b - 43;
  CRect expectFirst{}, expectSecond{}, expectOK{}, expectCancel{};
  if (c.vertical) {
    // The further buttons from the top, filling the width; OK and Cancel from the bottom,
    // Cancel lowest, one unit in from the sides.
    expectFirst = {0, t, w, t + 22};
    expectSecond = {0, t + 27, w, t + 49};
    expectCancel = {1, b - 22, w - 1, b};
    expectOK = {1, b - 49, w - 1, b - 27};
  } else {
    const int r = w - 20;
    if (c.reverse) {
      expectFirst = {r - 60, t, r, b};
      expectSecond = {r - 135, t, r - 65, b};
    } else {
      expectSecond = {r - 70, t, r, b};
      expectFirst = {r - 135, t, r - 75, b};
    }
    expectOK = {20, t + 1, 110, b - 1};
    expectCancel = {115, t + 1, 205, b - 1};
  }
  EXPECT_EQ(first->CopyRect(), expectFirst);
  EXPECT_EQ(second->CopyRect(), expectSecond);
  EXPECT_EQ(dialog.GetOKButton()->CopyRect(), expectOK);
  EXPECT_EQ(dialog.GetCancelButton()->CopyRect(), expectCancel);
}

INSTANTIATE_TEST_SUITE_P(Bars, ButtonBarPlacementTest,
                         testing::Values(BarCase{false, false}, BarCase{false, true}, BarCase{true, false},
                                         BarCase{true, true}));

// A dialog of a group (200 wide, two 20-unit rows under a 26-unit header) and a bar below
// it: the dialog stacks them 5 apart, the bar as high as its buttons with their margins,
// and the buttons fill the bar's rectangle grown by the insets. Folding the group lays
// the whole dialog out again: the bar moves up under the header.
TEST_F(ButtonBarTest, TheDialogLaysOutItsGroupsAndBarAndDoesSoAgainAfterAFold) {
  TestDialog dialog;
  CFilterParamGroup* group = nullptr;
  dialog.build = [&](TestDialog& d) {
    group = d.AddParamGroup(L"Settings");
    ASSERT_NE(group, nullptr);
    group->SetWidth(200);
    sizedProbe(d, *group, "a", 100, 20);
    sizedProbe(d, *group, "b", 100, 20);
    d.CreateButtonBar();
    d.CreateOKButton();
    d.CreateCancelButton();
  };
  CRect client{}, okBefore{}, cancelBefore{}, groupBefore{}, barBefore{}, okAfter{}, barAfter{};
  bool heldAfterLayout = true;
  dialog.created = [&](TestDialog& d) {
    d.PlaceOnMonitor(300, 200, false);
    client = d.GetClientSize();
    const CRect insets{10, 2, -10, -2};
    d.ApplyLayout(kLayoutTopToBottom, 5, &insets, false);
    heldAfterLayout = d.GetOKButton()->IsLayoutHeld() || d.GetCancelButton()->IsLayoutHeld();
    groupBefore = group->CopyRect();
    barBefore = d.GetButtonBar()->CopyRect();
    okBefore = d.GetOKButton()->CopyRect();
    cancelBefore = d.GetCancelButton()->CopyRect();
    group->SetExpanded(false);
    barAfter = d.GetButtonBar()->CopyRect();
    okAfter = d.GetOKButton()->CopyRect();
  };
  runModal(dialog, closeAtOnce);
  ASSERT_NE(group, nullptr);
  const int w = client.Width();
  EXPECT_EQ(group->GetParent(), &dialog);
  EXPECT_EQ(dialog.GetOKButton()->GetParent(), dialog.GetButtonBar());
  EXPECT_FALSE(heldAfterLayout);
  // 26 header + 20 + 2 + 20 rows + 5 bottom margin.
  EXPECT_EQ(groupBefore, (CRect{0, 0, 200, 73}));
  EXPECT_EQ(barBefore, (CRect{0, 78, w, 102}));
  EXPECT_EQ(okBefore, (CRect{10, 81, 100, 99}));
  EXPECT_EQ(cancelBefore, (CRect{105, 81, 195, 99}));
  EXPECT_EQ(group->CopyRect(), (CRect{0, 0, 200, 26}));
  EXPECT_EQ(barAfter, (CRect{0, 31, w, 55}));
  EXPECT_EQ(okAfter, (CRect{10, 34, 100, 52}));
}

// Once the bar is the content group, new groups go into it; without a bar, insets leave
// the buttons where they were.
TEST_F(ButtonBarTest, GroupsGoIntoTheBarAndWithoutABarInsetsMoveNoButton) {
  TestDialog withBar;
  CFilterParamGroup* inBar = nullptr;
  withBar.build = [&](TestDialog& d) {
    d.CreateButtonBar();
    inBar = d.AddParamGroup(L"Inside");
  };
  runModal(withBar, closeAtOnce);
  ASSERT_NE(inBar, nullptr);
  EXPECT_EQ(inBar->GetParent(), withBar.GetButtonBar());
  EXPECT_EQ(inBar->GetText(), L"Inside");
  EXPECT_EQ(inBar->GetHorizontalAlignment(), kAlignStart);
  EXPECT_EQ(inBar->GetVerticalAlignment(), kAlignStart);

  TestDialog withoutBar;
  CRect okAfter{};
  withoutBar.build = [](TestDialog& d) {
    d.AddParamGroup(L"Alone");
    d.CreateOKButton()->SetRect({7, 150, 97, 172});
  };
  withoutBar.created = [&](TestDialog& d) {
    const CRect insets{1, 1, 1, 1};
    d.ApplyLayout(kLayoutTopToBottom, 5, &insets, false);
    okAfter = d.GetOKButton()->CopyRect();
  };
  runModal(withoutBar, closeAtOnce);
  EXPECT_EQ(withoutBar.GetButtonBar(), nullptr);
  EXPECT_EQ(okAfter, (CRect{7, 150, 97, 172}));
}

// A settings dialog as a person sees it: a group with two check boxes, a drop-down and a
// value box, and OK and Cancel under it, written under the build tree at 96 and 144 dpi.
class SettingsPictureTest : public ButtonBarTest, public testing::WithParamInterface<int> {};

TEST_P(SettingsPictureTest, ADialogWithAGroupOfValueControlsAndOKAndCancel) {
  const int dpi = GetParam();
  useScreen(dpi);
  std::int32_t gpu = 1;
  std::int32_t preview = 0;
  std::int32_t threads = 8;
  CValue theme = makeRecord(0, 1, 1, CValue::kChoice, L"Color Theme");
  theme.addChoice(L"Black");
  theme.addChoice(L"Silver");
  TestDialog dialog;
  dialog.build = [&](TestDialog& d) {
    CFilterParamGroup* g = d.AddParamGroup(L"Settings");
    g->SetWidth(300);
    g->SetSpacing(4);
    auto add = [g](CGenericControl* c, int height) {
      g->Add(c)->SetHeight(height);
      return c;
    };
    add(new CFilterCheckbox(g, L"Use GPU when possible.", &gpu), 16);
    add(new CFilterCheckbox(g, L"Show the preview.", &preview), 16);
    add(new CFilterDropDown(g, L"Theme", &theme), 23);
    auto* box = static_cast<EditBoxOwner*>(add(new EditBoxOwner(g, &threads, 0, 64), 20));
    box->SetWidth(60);
    box->SetHorizontalAlignment(kAlignStart);
    d.CreateButtonBar();
    d.CreateOKButton();
    d.CreateCancelButton();
  };
  bool written = false;
  bool faceShown = false;
  CRect okRect{}, groupRect{};
  dialog.created = [&](TestDialog& d) {
    d.PlaceOnMonitor(300, 200, true);
    const CRect insets{10, 0, -10, 0};
    d.ApplyLayout(kLayoutTopToBottom, 8, &insets, false);
    okRect = d.GetOKButton()->CopyRect();
    groupRect = d.GetContentGroup()->GetParent()->GetFirstChild()->CopyRect();
    const std::optional<pf::Surface> picture = pf::captureWindow(d.GetDialogWindow());
    ASSERT_TRUE(picture);
    const std::string name = "dialog_settings_" + std::to_string(dpi) + "dpi.png";
    written = picture->writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name);
    // The OK button's face shows over the bar that holds it.
    const double scale = dpi / 96.0;
    const int x = static_cast<int>((okRect.left + 5) * scale);
    const int y = static_cast<int>((okRect.top + okRect.bottom) / 2 * scale);
    faceShown = picture->pixel(x, y) != picture->pixel(picture->width() - 2, picture->height() - 2);
  };
  runModal(dialog, closeAtOnce);
  EXPECT_TRUE(written);
  EXPECT_TRUE(faceShown);
  // The buttons sit under the group, in logical units at either resolution.
  EXPECT_EQ(okRect.top, groupRect.bottom + 8 + 1);
  EXPECT_EQ(okRect.left, 10);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SettingsPictureTest, testing::Values(96, 144));

}  // namespace
}  // namespace qv::ui_test
