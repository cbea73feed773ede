// Copyright Quorvane. All rights reserved.
// The tab bar: tab sizes from the measured texts, close-button visibility, selection by
// clicks and the page switch it drives, close clicks, hover marks, tooltips, scrolling,
// a picture of a bar in both themes at 96 and 144 dpi, and the pages as parameter groups
// with the folding of their groups for a shrinking dialog.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "../controls/control_fixture.h"
#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "ui/draw/win_control_dc.h"
#include "ui/tabs/tab_bar.h"

namespace qv::ui_test {
namespace {

using qv::platform::DeviceContext;
using qv::platform::Surface;

class RecordingDialog : public CGenericDialog {
 public:
  void OnValueChanged(int source, int redraw, int now) override { changes.push_back({source, redraw, now}); }
  std::vector<std::array<int, 3>> changes;
};

class RecordingBar : public CTabBar {
 public:
  using CTabBar::CTabBar;
  void OnCloseTab(int index) override { closed.push_back(index); }
  std::vector<int> closed;
  std::vector<std::wstring> tooltips;

 protected:
  void ApplyTooltip(const std::wstring& text) override {
    tooltips.push_back(text);
    CTabBar::ApplyTooltip(text);
  }
};

class TabBarTest : public qv::platform::test_window::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialog = new RecordingDialog();
    dialog->AttachDialogWindow(makeTopLevel({100, 100, 700, 500}));
  }
  void TearDown() override {
    delete dialog;
    DpiScaleX = 1.0;
    DpiScaleY = 1.0;
    WindowTest::TearDown();
  }

  // A bar of `width` at (10, 20) with the given tabs, each with a page, windows created.
  RecordingBar* makeBar(int width, std::vector<const wchar_t*> texts, bool closeButtons = false) {
    bar = static_cast<RecordingBar*>(dialog->Add(new RecordingBar(dialog)));
    bar->SetCloseButtonsEnabled(closeButtons);
    for (const wchar_t* text : texts) bar->AddTab(text, nullptr, (std::wstring(L"tip ") + text).c_str(), true);
    bar->SetRect({10, 20, 10 + width, 220});
    dialog->CreateChildren(false);
    bar->LayoutTabs();
    return bar;
  }
  // The text width by the bar's own measuring function.
  int textWidth(const std::wstring& text) {
    int w = 0, h = 0;
    WinControlDC::ControlMeasureText(*bar, text, bar->GetFontIndex(), w, h, false);
    return w;
  }
  static CPoint centre(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  void click(const CPoint& p) {
    bar->OnLButtonDown(p);
    bar->OnLButtonUp(p);
  }
  bool pageShown(int index) const { return bar->GetTab(index)->GetPage()->IsVisible(); }

  RecordingDialog* dialog = nullptr;
  RecordingBar* bar = nullptr;
};

// Tabs are text + 2 + 32/2 wide without close buttons, 30 tall, bottom-aligned in the
// 35-pixel strip, the first 6 from the left and 3 apart.
TEST_F(TabBarTest, DefaultTabsFollowTheirTextWidths) {
  makeBar(400, {L"General", L"Analytics", L"A"});
  ASSERT_GT(textWidth(L"General"), 0);
  int x = 6;
  for (int i = 0; i < 3; ++i) {
    const int width = textWidth(bar->GetTabText(i)) + 2 + 16;
    EXPECT_EQ(bar->GetTab(i)->CopyRect(), (CRect{x, 5, x + width, 35})) << i;
    EXPECT_FALSE(bar->GetTab(i)->GetCloseButton().IsVisible());
    x += width + 3;
  }
  EXPECT_EQ(bar->CopyRect(), (CRect{10, 20, 410, 220}));
  EXPECT_EQ(bar->GetClientRect().Height(), 35);
}

struct CloseCase {
  const char* name;
  int barWidth;
  int tabCount;
  int current;
  std::vector<bool> shown;
};

class CloseButtonLayout : public TabBarTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseButtonLayout, ShownWhereTheyFit) {
  const CloseCase& c = GetParam();
  std::vector<const wchar_t*> texts{L"General", L"Analytics", L"Colour"};
  texts.resize(c.tabCount);
  makeBar(c.barWidth, texts, true);
  bar->SelectTab(c.current);
  bar->LayoutTabs();
  int x = 6;
  for (int i = 0; i < c.tabCount; ++i) {
    const bool shown = c.shown[i];
    EXPECT_EQ(bar->GetTab(i)->GetCloseButton().IsVisible(), shown) << i;
    const int width = textWidth(texts[i]) + 16 + (shown ? 15 : 0);
    EXPECT_EQ(bar->GetTab(i)->CopyRect(), (CRect{x, 5, x + width, 35})) << i;
    x += width + 3;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseButtonLayout,
                         testing::Values(CloseCase{"single_tab", 400, 1, 0, {false}},
                                         CloseCase{"all_fit", 400, 3, 0, {true, true, true}},
                                         CloseCase{"too_narrow_first", 60, 3, 0, {true, false, false}},
                                         CloseCase{"too_narrow_second", 60, 3, 1, {false, true, false}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fit test counts 17 per tab for its close button: a bar exactly that wide still fits.
TEST_F(TabBarTest, FitTestBoundary) {
  makeBar(400, {L"General", L"Analytics"}, true);
  const int total = 6 + (textWidth(L"General") + 16 + 17) + (textWidth(L"Analytics") + 16 + 17);
  for (const auto& [width, fits] : {std::pair{total, true}, std::pair{total - 1, false}}) {
    bar->SetRect({10, 20, 10 + width, 220});
    bar->LayoutTabs();
    EXPECT_EQ(bar->GetTab(1)->GetCloseButton().IsVisible(), fits) << width;
  }
}

TEST_F(TabBarTest, SelectTabSwitchesPagesAndRejectsOutOfRange) {
  makeBar(400, {L"General", L"Analytics", L"A"});
  ASSERT_TRUE(bar->SelectTab(0));
  for (int bad : {-1, 3}) {
    EXPECT_FALSE(bar->SelectTab(bad));
    EXPECT_EQ(bar->GetSelectedIndex(), 0);
    EXPECT_TRUE(pageShown(0));
  }
  ASSERT_TRUE(bar->SelectTab(2));
  EXPECT_EQ(bar->GetSelectedIndex(), 2);
  EXPECT_FALSE(pageShown(0));
  EXPECT_FALSE(pageShown(1));
  EXPECT_TRUE(pageShown(2));

  bar->SetSelectedIndex(1);  // stores only
  EXPECT_TRUE(pageShown(2));
  EXPECT_FALSE(pageShown(1));
  bar->Show(false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(pageShown(i)) << i;
  bar->Show(true);
  EXPECT_TRUE(pageShown(1));
  EXPECT_FALSE(pageShown(0));
  EXPECT_FALSE(pageShown(2));
}

TEST_F(TabBarTest, ClickSelectsAndNotifiesEvenTheCurrentTab) {
  makeBar(400, {L"General", L"Analytics"});
  click(centre(bar->GetTab(1)->CopyRect()));
  EXPECT_EQ(bar->GetSelectedIndex(), 1);
  EXPECT_TRUE(pageShown(1));
  EXPECT_FALSE(pageShown(0));
  ASSERT_EQ(dialog->changes.size(), 1u);
  EXPECT_EQ(dialog->changes[0], (std::array<int, 3>{0, 1, 1}));
  click(centre(bar->GetTab(1)->CopyRect()));
  EXPECT_EQ(dialog->changes.size(), 2u);
  // Edges belong to the tab; the gap between tabs and the strip above them to none.
  const CRect first = bar->GetTab(0)->CopyRect();
  click({first.right, first.top});
  EXPECT_EQ(bar->GetSelectedIndex(), 0);
  click({first.right + 2, 20});
  click({first.left, 2});
  EXPECT_EQ(bar->GetSelectedIndex(), 0);
  EXPECT_EQ(dialog->changes.size(), 3u);
  // The right button selects too.
  bar->OnRButtonDown(centre(bar->GetTab(1)->CopyRect()));
  EXPECT_EQ(bar->GetSelectedIndex(), 1);
}

// Paints the bar into a surface of its client size, as its window's paint would.
Surface paintBar(CTabBar& bar, int theme) {
  const CRect c = bar.GetClientRect();
  Surface surface(static_cast<int>(c.Width() * DpiScaleX + 0.5), static_cast<int>(c.Height() * DpiScaleY + 0.5));
  DeviceContext dc(surface);
  WinControlDC draw(&bar, &dc);
  draw.SetTheme(theme);
  draw.ApplyDpiTransform();
  bar.Paint(draw);
  return surface;
}

TEST_F(TabBarTest, CloseButtonClickAsksToCloseThatTab) {
  makeBar(400, {L"General", L"Analytics", L"A"}, true);
  paintBar(*bar, kThemeBlack);  // places the close buttons
  CTabCloseButton& close = bar->GetTab(1)->GetCloseButton();
  const CRect tab = bar->GetTab(1)->CopyRect();
  // The button lies in the tab's last 15 pixels, left of the text area's right end.
  EXPECT_EQ(close.CopyRect().right, tab.right);
  EXPECT_EQ(close.CopyRect().Width(), 15);
  const CPoint onClose = centre(close.CopyRect());

  bar->OnLButtonDown(onClose);
  EXPECT_TRUE(close.pressed);
  EXPECT_EQ(bar->GetSelectedIndex(), 0);  // a press on a close button selects nothing
  bar->OnLButtonUp(onClose);
  EXPECT_EQ(bar->closed, (std::vector<int>{1}));
  EXPECT_FALSE(close.pressed);
  EXPECT_FALSE(close.closeRequested);

  // Pressed, then released away from it: no close, marks cleared.
  bar->OnLButtonDown(onClose);
  bar->OnLButtonUp({2, 2});
  EXPECT_EQ(bar->closed.size(), 1u);
  EXPECT_FALSE(close.pressed);
  // Released over it without a press there: no close either.
  bar->OnLButtonUp(onClose);
  EXPECT_EQ(bar->closed.size(), 1u);
}

TEST_F(TabBarTest, HoverMarksFollowThePointer) {
  makeBar(400, {L"General", L"Analytics"}, true);
  paintBar(*bar, kThemeBlack);
  CTabCloseButton& close = bar->GetTab(0)->GetCloseButton();
  bar->OnMouseMove(centre(close.CopyRect()));
  EXPECT_TRUE(close.hovered);
  EXPECT_TRUE(close.IsHovered());
  bar->OnMouseMove({bar->GetTab(0)->CopyRect().left + 3, 20});
  EXPECT_FALSE(close.hovered);
  bar->OnMouseMove(centre(close.CopyRect()));
  bar->OnLButtonDown(centre(close.CopyRect()));
  bar->OnMouseLeave();
  EXPECT_FALSE(close.hovered);
  EXPECT_FALSE(close.pressed);
}

TEST_F(TabBarTest, TooltipChangesOnlyBetweenTabs) {
  makeBar(400, {L"General", L"Analytics"});
  bar->SetTooltipText(L"the bar");
  const CRect first = bar->GetTab(0)->CopyRect();
  bar->OnMouseMove({first.left + 2, 20});
  bar->OnMouseMove({first.left + 5, 21});  // same tab: not set again
  EXPECT_EQ(bar->tooltips, (std::vector<std::wstring>{L"tip General"}));
  EXPECT_EQ(bar->GetTooltipText(), L"tip General");
  bar->OnMouseMove(centre(bar->GetTab(1)->CopyRect()));
  bar->OnMouseMove({first.left, 1});  // above the tabs: the bar's own again
  EXPECT_EQ(bar->tooltips, (std::vector<std::wstring>{L"tip General", L"tip Analytics", L"the bar"}));
  EXPECT_EQ(bar->GetTooltipText({first.left + 2, 20}), L"tip General");
  EXPECT_EQ(bar->CopyRect({first.left + 2, 20}), first);
  EXPECT_EQ(bar->CopyRect({first.left, 1}), bar->CopyRect());
}

TEST_F(TabBarTest, ScrollingBringsTheCurrentTabIntoViewInSteps) {
  makeBar(80, {L"General", L"Analytics", L"Colour"});
  const CRect last = bar->GetTab(2)->CopyRect();
  bar->EnsureTabVisible(2, true);
  EXPECT_EQ(bar->GetScrollX(), 0);  // scrolling is off by default
  bar->SetScrollEnabled(true);
  bar->SelectTab(2);
  paintBar(*bar, kThemeBlack);
  int expected = 0;
  while (last.right - expected > 80) expected += 50;
  EXPECT_EQ(bar->GetScrollX(), expected);
  EXPECT_TRUE(bar->IsScrolled());
  // Hit tests take the offset.
  click({last.left - expected + 1, 20});
  EXPECT_EQ(bar->GetSelectedIndex(), 2);
  bar->EnsureTabVisible(0, false);
  EXPECT_EQ(bar->GetScrollX(), 0);
  bar->ScrollLeft();
  EXPECT_EQ(bar->GetScrollX(), 0);
  bar->ScrollRight();
  EXPECT_EQ(bar->GetScrollX(), 50);
  paintBar(*bar, kThemeBlack);
  EXPECT_TRUE(bar->HasMoreRight());
}

TEST_F(TabBarTest, TabsBeyondTheChildLimitAreRefusedWithoutPages) {
  bar = static_cast<RecordingBar*>(dialog->Add(new RecordingBar(dialog)));
  for (int i = 0; i < bar->GetMaxChildren(); ++i) ASSERT_NE(bar->AddTab(L"t", nullptr, L"", true), nullptr);
  const int pages = bar->GetPageContainer()->GetChildCount();
  EXPECT_EQ(bar->AddTab(L"one too many", nullptr, L"", true), nullptr);
  EXPECT_EQ(bar->GetPageContainer()->GetChildCount(), pages);
}

// Enabling reaches every page; a stored index naming no tab paints without a current tab.
TEST_F(TabBarTest, EnableReachesPagesAndAStrayIndexPaintsSafely) {
  makeBar(400, {L"General", L"Analytics"});
  bar->Enable(false);
  EXPECT_FALSE(bar->GetTab(0)->GetPage()->IsEnabled());
  EXPECT_FALSE(bar->GetTab(1)->GetPage()->IsEnabled());
  bar->Enable(true);
  EXPECT_TRUE(bar->GetTab(1)->GetPage()->IsEnabled());
  bar->SetSelectedIndex(7);
  bar->SetScrollEnabled(true);
  bar->SelectTab(1);
  bar->SetSelectedIndex(7);
  paintBar(*bar, kThemeBlack);
  EXPECT_EQ(bar->GetScrollX(), 0);
  EXPECT_EQ(bar->GetSelectedIndex(), 7);
}

// In both themes and at 96 and 144 dpi: the selected tab is open at the bottom (the base
// lines stop under it), the others stand on the base line; the picture is kept.
class TabBarPicture : public TabBarTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(TabBarPicture, SelectedTabOpensOntoItsPage) {
  const auto [theme, dpi] = GetParam();
  qv::platform::ScreenDescription screen = qv::platform::defaultScreen();
  screen.dpiX = dpi;
  screen.dpiY = dpi;
  qv::platform::setScreen(screen);
  UpdateDpiScaleFromScreen();
  makeBar(300, {L"General", L"Analytics", L"Colour"}, true);
  bar->SelectTab(1);
  const Surface picture = paintBar(*bar, theme);
  const std::string name = std::string("ui_tab_bar_") + (theme == kThemeSilver ? "silver" : "black") + "_" +
                           std::to_string(dpi) + ".png";
  ASSERT_TRUE(picture.writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name));

  Surface probe(1, 1);
  DeviceContext probeDc(probe);
  WinControlDC colours(bar, &probeDc);
  colours.SetTheme(theme);
  const auto rgb = [](ColorWord c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  };
  const auto at = [&](int x, int y) {
    return picture.pixel(static_cast<int>(x * DpiScaleX + 0.5), static_cast<int>(y * DpiScaleY + 0.5)) & 0xFFFFFF;
  };
  const int selectedX = centre(bar->GetTab(1)->CopyRect()).x;
  const int plainX = centre(bar->GetTab(0)->CopyRect()).x;
  EXPECT_EQ(at(selectedX, 34), rgb(colours.GetDialogBackgroundColor()));
  EXPECT_EQ(at(plainX, 34), rgb(colours.GetCheckedFaceColor()));
  EXPECT_EQ(at(2, 2), rgb(colours.GetRole5Color()));
}

INSTANTIATE_TEST_SUITE_P(ThemesAndDpi, TabBarPicture,
                         testing::Values(std::pair{int{kThemeBlack}, 96}, std::pair{int{kThemeSilver}, 96},
                                         std::pair{int{kThemeBlack}, 144}, std::pair{int{kThemeSilver}, 144}));

}  // namespace
}  // namespace qv::ui_test

namespace qv::ui_test {
namespace {

// Pages are parameter groups without header in a group that lays them over each other.
class TabPagesTest : public TabBarTest {
 protected:
  // A root group holding a label, then the bar with two tabs and its page container.
  void makeGroupedBar() {
    root = CreateParamGroup(dialog, L"");
    root->Add(new CFilterParamGroup(root, L""));  // the first child is never folded
    bar = static_cast<RecordingBar*>(root->Add(new RecordingBar(root)));
    bar->AddTab(L"General", nullptr, L"", true);
    bar->AddTab(L"Analytics", nullptr, L"", true);
  }
  // A collapsible group with a caption on the page.
  static CFilterParamGroup* foldable(CFilterParamGroup* page, const wchar_t* caption) {
    CFilterParamGroup* group = CreateParamGroup(page, caption);
    group->SetCollapsible(true);
    return group;
  }
  CFilterParamGroup* page(int index) const { return bar->GetTab(index)->GetPage(); }

  CFilterParamGroup* root = nullptr;
};

TEST_F(TabPagesTest, PagesAreHeaderlessGroupsOverlaidInTheContainer) {
  makeGroupedBar();
  bar->SetPageHeight(120);
  CFilterParamGroup* container = bar->GetPageContainer();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->GetParent(), root);
  EXPECT_FALSE(container->GetShowHeader());
  EXPECT_EQ(container->GetLayoutType(), kLayoutOverlay);
  EXPECT_EQ(container->GetMargin(), 0);
  EXPECT_EQ(container->GetHeight(), 120);
  for (int i = 0; i < 2; ++i) {
    CFilterParamGroup* p = page(i);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetParent(), container);
    EXPECT_FALSE(p->GetShowHeader());
    EXPECT_EQ(p->GetCaption(), nullptr);
    EXPECT_EQ(p->GetHorizontalAlignment(), kAlignFillInside);
    EXPECT_EQ(p->GetVerticalAlignment(), kAlignStart);
    EXPECT_EQ(p->GetMargin(), 0);
  }
  // Both pages lie at the container's top, over its whole width.
  container->SetRect({10, 60, 310, 180});
  for (int i = 0; i < 2; ++i) {
    const CRect r = page(i)->CopyRect();
    EXPECT_EQ((std::array<int, 3>{r.left, r.top, r.right}), (std::array<int, 3>{10, 60, 310})) << i;
  }
}

TEST_F(TabPagesTest, SwitchingTabsShowsOnlyTheChosenPagesControls) {
  makeGroupedBar();
  CFilterParamGroup* general = CreateParamGroup(page(0), L"Display");
  CFilterParamGroup* analytics = CreateParamGroup(page(1), L"Sharing");
  dialog->CreateChildren(false);
  ASSERT_TRUE(bar->SelectTab(0));
  EXPECT_TRUE(general->IsVisible());
  EXPECT_FALSE(page(1)->IsVisible());
  EXPECT_FALSE(analytics->IsVisible());
  EXPECT_FALSE(analytics->GetCaption()->IsVisible());
  ASSERT_TRUE(bar->SelectTab(1));
  EXPECT_FALSE(page(0)->IsVisible());
  EXPECT_FALSE(general->IsVisible());
  EXPECT_TRUE(analytics->IsVisible());
  EXPECT_TRUE(analytics->GetCaption()->IsVisible());
}

TEST_F(TabPagesTest, CollapseOneGroupFoldsTheLastGroupOfTheTallestPage) {
  struct Case {
    const char* what;
    int height0, height1;
    int foldedPage;  // -1: none
  };
  const Case cases[] = {
      {"second page taller", 100, 200, 1},
      {"first page taller", 200, 100, 0},
      {"equal heights: the first", 150, 150, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    makeGroupedBar();
    page(0)->SetHeight(c.height0);
    page(1)->SetHeight(c.height1);
    CFilterParamGroup* groups[2][2];
    for (int p = 0; p < 2; ++p) {
      CreateParamGroup(page(p), L"");  // the first child of a page is never folded
      groups[p][0] = foldable(page(p), L"One");
      groups[p][1] = foldable(page(p), L"Two");
    }
    dialog->CreateChildren(false);
    EXPECT_TRUE(bar->CollapseOneGroup());
    for (int p = 0; p < 2; ++p) {
      EXPECT_TRUE(groups[p][0]->IsExpanded()) << p;
      EXPECT_EQ(groups[p][1]->IsExpanded(), p != c.foldedPage) << p;
    }
    // The next call folds the one before it, then nothing is left on that page.
    EXPECT_TRUE(bar->CollapseOneGroup());
    EXPECT_FALSE(groups[c.foldedPage][0]->IsExpanded());
    EXPECT_FALSE(bar->CollapseOneGroup());
    EXPECT_TRUE(groups[1 - c.foldedPage][1]->IsExpanded());
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TabPagesTest, TabsWithoutPagesArePassedOver) {
  makeGroupedBar();
  bar->AddTab(L"No page", nullptr, L"", false);
  page(0)->SetHeight(10);
  CreateParamGroup(page(0), L"");
  CFilterParamGroup* folded = foldable(page(0), L"One");
  EXPECT_FALSE(bar->CollapseOneGroupInTab(bar->GetTab(2)));
  EXPECT_FALSE(bar->CollapseOneGroupInTab(nullptr));
  EXPECT_TRUE(bar->CollapseOneGroup());
  EXPECT_FALSE(folded->IsExpanded());

  RecordingBar* empty = static_cast<RecordingBar*>(dialog->Add(new RecordingBar(dialog)));
  empty->AddTab(L"Bare", nullptr, L"", false);
  EXPECT_FALSE(empty->CollapseOneGroup());
}

// A group folding for a shrinking dialog meets the bar among its children and lets it fold
// a group of its pages.
TEST_F(TabPagesTest, EnclosingGroupAsksTheBarInItsTurn) {
  makeGroupedBar();
  CreateParamGroup(page(1), L"");
  CFilterParamGroup* inPage = foldable(page(1), L"Advanced");
  page(1)->SetHeight(50);
  dialog->CreateChildren(false);
  EXPECT_TRUE(root->CollapseLastGroup(false));
  EXPECT_FALSE(inPage->IsExpanded());
  EXPECT_FALSE(root->CollapseLastGroup(true));
}

}  // namespace
}  // namespace qv::ui_test
