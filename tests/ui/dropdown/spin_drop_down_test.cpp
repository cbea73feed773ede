// Copyright Quorvane. All rights reserved.
// The spin drop-down's steps and limits and its button placement, and the tab drop-down:
// its list of tabs, choosing a tab, and step buttons that follow the strip's scrolling.
#include <gtest/gtest.h>

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "ui/draw/win_control_dc.h"
#include "ui/tabs/tab_bar.h"
#include "dropdown_fixture.h"

namespace qv::ui_test {
namespace {

// A value stepped within [0, 3]: first steps up, second down.
class CounterSpin : public CSpinDropDown {
 public:
  explicit CounterSpin(CGenericControl* parent) : CSpinDropDown(parent, L"", nullptr) {}
  void StepFirst() override { Change(+1); }
  void StepSecond() override { Change(-1); }
  bool CanStepFirst() override { return value < 3; }
  bool CanStepSecond() override { return value > 0; }
  int value = 0;

 private:
  void Change(int by) {
    value += by;
    UpdateButtons();
  }
};

struct StepCase {
  const char* name;
  int start;
  std::vector<int> clicks;  // directions, in order
  int value;
  bool firstEnabled;
  bool secondEnabled;
  bool arrowEnabled;
};

const StepCase kStepCases[] = {
    {"up once", 0, {kStepFirst}, 1, true, true, true},
    {"up to the top", 1, {kStepFirst, kStepFirst}, 3, false, true, true},
    {"past the top stays", 2, {kStepFirst, kStepFirst, kStepFirst}, 3, false, true, true},
    {"down past the bottom stays", 1, {kStepSecond, kStepSecond}, 0, true, false, true},
    {"up and down", 0, {kStepFirst, kStepFirst, kStepSecond}, 1, true, true, true},
};

class SpinStepTest : public DropDownTest, public testing::WithParamInterface<StepCase> {};

TEST_P(SpinStepTest, StepsStayWithinTheLimits) {
  const StepCase& c = GetParam();
  auto* spin = addDropDown<CounterSpin>({10, 10, 210, 33});
  spin->value = c.start;
  spin->UpdateButtons();
  for (int direction : c.clicks) {
    CSpinDropDownButton* button = direction == kStepFirst ? spin->GetFirstButton() : spin->GetSecondButton();
    button->OnClick({5, 5});
  }
  EXPECT_EQ(spin->value, c.value);
  EXPECT_EQ(spin->GetFirstButton()->IsEnabled(), c.firstEnabled);
  EXPECT_EQ(spin->GetSecondButton()->IsEnabled(), c.secondEnabled);
  EXPECT_EQ(spin->GetMenuButton()->IsEnabled(), c.arrowEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpinStepTest, testing::ValuesIn(kStepCases), CaseName<StepCase>);

TEST_F(DropDownTest, ADisabledSpinDisablesEveryButtonAndPressesDoNotStep) {
  auto* spin = addDropDown<CounterSpin>({10, 10, 210, 33});
  spin->value = 1;
  spin->Enable(false);
  EXPECT_FALSE(spin->GetFirstButton()->IsEnabled());
  EXPECT_FALSE(spin->GetSecondButton()->IsEnabled());
  EXPECT_FALSE(spin->GetMenuButton()->IsEnabled());
  // Without auto-repeat a press alone does not step; the click does.
  spin->Enable(true);
  spin->GetFirstButton()->OnLButtonDown({5, 5});
  EXPECT_EQ(spin->value, 1);
}

TEST_F(DropDownTest, StepButtonsSplitTheTextArea) {
  auto* spin = addDropDown<CounterSpin>({10, 10, 210, 33});
  // Text area {10, 10, 187, 33}: the middle is 98.
  EXPECT_EQ(spin->GetSecondButton()->CopyRect(), (CRect{10, 10, 98, 33}));
  EXPECT_EQ(spin->GetFirstButton()->CopyRect(), (CRect{99, 10, 186, 33}));
  spin->GetFirstButton()->SetButtonStyle(kButtonStyleShaped);
  spin->SetInset(2);
  spin->SetRect({10, 10, 210, 33});
  // The middle moves by the inset; a styled button reaches one pixel further.
  EXPECT_EQ(spin->GetSecondButton()->CopyRect(), (CRect{10, 10, 100, 33}));
  EXPECT_EQ(spin->GetFirstButton()->CopyRect(), (CRect{101, 10, 187, 33}));
  // The height property goes to the three buttons.
  spin->SetHeight(19);
  spin->SetRect({10, 10, 210, 33});
  EXPECT_EQ(spin->GetFirstButton()->GetHeight(), 19);
  EXPECT_EQ(spin->GetMenuButton()->GetHeight(), 19);
  EXPECT_EQ(spin->GetFirstButton()->GetHorizontalAlignment(), kAlignLeftOut);
}

class TabDropDownTest : public DropDownTest {
 protected:
  // A bar 80 wide at (10, 60) with four tabs and scrolling on, and its drop-down.
  void SetUp() override {
    DropDownTest::SetUp();
    bar = static_cast<CTabBar*>(dialog->Add(new CTabBar(dialog)));
    for (const wchar_t* text : {L"General", L"Analytics", L"Colour", L"Output"}) bar->AddTab(text, nullptr, L"", true);
    bar->SetRect({10, 60, 90, 260});
    bar->SetScrollEnabled(true);
    dropDown = add<CTabDropDown>({100, 60, 162, 93}, L"", bar, nullptr);
    bar->SelectTab(1);
    paintBar();
    dialog->CreateChildren(false);
  }
  // The bar learns at its paint whether tabs lie beyond its edges.
  void paintBar() {
    const CRect c = bar->GetClientRect();
    qv::platform::Surface surface(c.Width(), c.Height());
    qv::platform::DeviceContext dc(surface);
    WinControlDC draw(bar, &dc);
    bar->Paint(draw);
  }
  CTabBar* bar = nullptr;
  CTabDropDown* dropDown = nullptr;
};

TEST_F(TabDropDownTest, ListNamesTheTabsWithTheCurrentOneSelected) {
  CTreeControl& list = *dropDown->GetList();
  EXPECT_EQ(RowTexts(list), (std::vector<std::wstring>{L"General", L"Analytics", L"Colour", L"Output"}));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.GetRoot().GetChild(i)->GetValue(), i);
  EXPECT_EQ(SelectedRow(list), L"Analytics");
  // Choosing a row selects its tab and shows its page.
  list.SetSelection(list.GetRoot().GetChild(3), true, true);
  EXPECT_EQ(bar->GetSelectedIndex(), 3);
  EXPECT_TRUE(bar->GetTab(3)->GetPage()->IsVisible());
  EXPECT_FALSE(bar->GetTab(1)->GetPage()->IsVisible());
  EXPECT_TRUE(dropDown->IsClosed());
  // A tab added later shows after the list is built again.
  bar->AddTab(L"Extra", nullptr, L"", true);
  dropDown->UpdateList();
  EXPECT_EQ(RowTexts(*dropDown->GetList()).size(), 5u);
}

TEST_F(TabDropDownTest, StepButtonsFollowTheStripsScrolling) {
  CSpinDropDownButton& right = *dropDown->GetFirstButton();
  CSpinDropDownButton& left = *dropDown->GetSecondButton();
  // Tabs lie beyond the right edge and the strip is not scrolled.
  EXPECT_TRUE(right.IsEnabled());
  EXPECT_FALSE(left.IsEnabled());
  EXPECT_TRUE(right.GetAutoRepeat());
  EXPECT_EQ(right.GetImageId(), 601);
  EXPECT_EQ(left.GetImageId(), 602);
  EXPECT_EQ(right.GetDisabledImageId(), 611);
  EXPECT_EQ(left.GetDisabledImageId(), 612);
  // With auto-repeat the press steps, and the click does not step again.
  right.OnLButtonDown({5, 5});
  EXPECT_EQ(bar->GetScrollX(), 50);
  right.OnClick({5, 5});
  EXPECT_EQ(bar->GetScrollX(), 50);
  paintBar();
  dropDown->UpdateButtons();
  EXPECT_TRUE(left.IsEnabled());
  left.OnLButtonDown({5, 5});
  left.OnLButtonDown({5, 5});  // never below 0
  EXPECT_EQ(bar->GetScrollX(), 0);
  paintBar();
  dropDown->UpdateButtons();
  EXPECT_FALSE(left.IsEnabled());
}

}  // namespace
}  // namespace qv::ui_test
