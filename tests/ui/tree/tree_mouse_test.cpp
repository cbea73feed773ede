// Copyright Quorvane. All rights reserved.
// Mouse input of the plain tree: where a release toggles an expander or selects a row,
// locked rows, Ctrl+click, clicks below the rows, double clicks, and the hover item.
#include <gtest/gtest.h>

#include "tree_fixture.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;

class TreeMouseTest : public TreeTest {
 protected:
  // Parent (row 0, 0..20) holds Child (row 1, depth 1, 20..40) which holds Grand; Locked
  // (row 2, 40..60) and Leaf (row 3, 60..80) are top-level.
  RecordingTree* outline() {
    return addTree({{0, L"Parent", true, true}, {1, L"Child"}, {2, L"Grand"}, {0, L"Locked", false}, {0, L"Leaf"}});
  }
  // A press and a release at a point of the tree's client area.
  static void click(CTreeControl& tree, const CPoint& point) {
    tree.OnLButtonDown(point);
    tree.OnLButtonUp(point);
  }
};

TEST_F(TreeMouseTest, AReleaseTogglesInTheExpanderColumnAndSelectsElsewhere) {
  struct Case {
    const char* what;
    CPoint point;
    const wchar_t* selected;  // "-": nothing
    const wchar_t* toggled;   // null: no expansion changed
    std::vector<bool> finals;
  };
  const Case cases[] = {
      {"x 19 of a depth-0 parent: its expander", {19, 10}, L"-", L"Parent", {}},
      {"x 0 of a depth-0 parent: its expander", {0, 5}, L"-", L"Parent", {}},
      {"x 20 of a depth-0 parent: the row", {20, 10}, L"Parent", nullptr, {true}},
      {"x 39 of a depth-1 parent: its expander", {39, 30}, L"-", L"Child", {}},
      {"x 20 of a depth-1 parent: its expander", {20, 30}, L"-", L"Child", {}},
      {"x 19 of a depth-1 parent: left of its expander, the row", {19, 30}, L"Child", nullptr, {true}},
      {"x 40 of a depth-1 parent: the row", {40, 30}, L"Child", nullptr, {true}},
      {"a leaf has no expander: x 5 selects it", {5, 70}, L"Leaf", nullptr, {true}},
      {"a locked row ignores the click", {50, 50}, L"-", nullptr, {}},
      {"below the rows: no item, the selection is cleared", {50, 95}, L"-", nullptr, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = outline();
    TreeItem* toggled = c.toggled ? FindText(*tree, c.toggled) : nullptr;
    const bool wasExpanded = toggled && toggled->IsExpanded();
    click(*tree, c.point);
    EXPECT_EQ(SelectedText(*tree), c.selected);
    EXPECT_EQ(tree->selectionFinals, c.finals);
    EXPECT_EQ(tree->expansions, toggled ? 1 : 0);
    EXPECT_EQ(tree->doubleClicks, toggled ? 1 : 0);
    if (toggled) {
      EXPECT_NE(toggled->IsExpanded(), wasExpanded);
    }
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TreeMouseTest, CtrlClickOnTheSelectionClearsItAndOnAnotherRowSelectsThatRow) {
  auto* tree = outline();
  click(*tree, {50, 70});
  ASSERT_EQ(SelectedText(*tree), L"Leaf");
  setKey(pf::VK_CONTROL, true);
  click(*tree, {50, 70});
  EXPECT_EQ(SelectedText(*tree), L"-");
  click(*tree, {50, 10});
  EXPECT_EQ(SelectedText(*tree), L"Parent");
  setKey(pf::VK_CONTROL, false);
  click(*tree, {50, 10});
  EXPECT_EQ(SelectedText(*tree), L"Parent");
  EXPECT_EQ(tree->selectionFinals, (std::vector<bool>{true, true, true, true}));
}

TEST_F(TreeMouseTest, ScrolledContentIsHitInContentCoordinates) {
  std::vector<OutlineLine> lines;
  const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"};
  for (const wchar_t* name : names) lines.push_back({0, name});
  auto* tree = addTree(lines);
  tree->GetRows();  // laid out, as its first paint does
  tree->ScrollTo(0, 50);
  click(*tree, {40, 15});  // content y 65: row 3
  EXPECT_EQ(SelectedText(*tree), L"d");
  EXPECT_EQ(tree->ItemAt({0, 199}), FindText(*tree, L"j"));
  EXPECT_EQ(tree->ItemAt({0, 200}), nullptr);
  EXPECT_EQ(tree->ItemAt({0, -1}), nullptr);
}

TEST_F(TreeMouseTest, ADoubleClickTogglesAParentAndIsReportedOnEveryRow) {
  auto* tree = outline();
  tree->OnDoubleClick({100, 10});
  EXPECT_FALSE(FindText(*tree, L"Parent")->IsExpanded());
  EXPECT_EQ(tree->GetRows().size(), 3u);
  tree->OnDoubleClick({100, 50});  // Leaf, now row 2
  EXPECT_EQ(tree->expansions, 1);
  EXPECT_EQ(tree->doubleClicks, 2);
}

TEST_F(TreeMouseTest, TheHoverItemFollowsTheMouseAndGivesTheTooltip) {
  auto* tree = outline();
  tree->OnMouseMove({100, 30});
  EXPECT_EQ(tree->GetHoverItem(), FindText(*tree, L"Child"));
  EXPECT_EQ(tree->GetTooltipText(), L"Child");
  tree->OnMouseMove({100, 99});
  EXPECT_EQ(tree->GetHoverItem(), nullptr);
  EXPECT_EQ(tree->GetTooltipText(), L"");
  tree->OnMouseMove({100, 70});
  tree->OnMouseLeave();
  EXPECT_EQ(tree->GetHoverItem(), nullptr);
  // Any change of the rows forgets the hover item too.
  tree->OnMouseMove({100, 70});
  FindText(*tree, L"Leaf")->AddChild(L"New", 0);
  EXPECT_EQ(tree->GetHoverItem(), nullptr);
}

}  // namespace
}  // namespace qv::ui_test
