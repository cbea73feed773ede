// Copyright Quorvane. All rights reserved.
// The check-box tree: states going down to direct children and up as the common or mixed
// state of the children, where its boxes sit and which clicks they take from the rows.
#include <gtest/gtest.h>

#include <array>

#include "tree_fixture.h"

namespace qv::ui_test {
namespace {

class CheckboxTreeTest : public TreeTest {
 protected:
  // P (0..20) holds C1 (20..40), which holds G1 (40..60) and G2 (60..80), and C2 (80..100).
  RecordingCheckboxTree* family() {
    return addTree<RecordingCheckboxTree>(
        {{0, L"P", true, true}, {1, L"C1", true, true}, {2, L"G1"}, {2, L"G2"}, {1, L"C2"}}, 200, 120);
  }
  // A click on the middle of the item's box.
  static void clickBox(CCheckboxTreeControl& tree, const wchar_t* text) {
    const TreeRow& row = tree.GetRows()[static_cast<std::size_t>(tree.RowIndexOf(FindText(tree, text)))];
    const CPoint middle{row.depth * 20 + 20 + 8, row.top + 10};
    tree.OnLButtonDown(middle);
    tree.OnLButtonUp(middle);
  }
};

TEST_F(CheckboxTreeTest, AChangeGoesToTheDirectChildrenAndTheAncestorsShowTheirChildren) {
  struct Case {
    const char* what;
    std::vector<const wchar_t*> clicks;
    std::array<std::int32_t, 5> states;  // P, C1, G1, G2, C2
  };
  const Case cases[] = {
      {"a parent takes its children along but not its grandchildren", {L"P"}, {1, 1, 0, 0, 1}},
      {"one of two children: the parent is mixed", {L"C2"}, {-1, 0, 0, 0, 1}},
      {"all children: the parent is checked", {L"C1", L"C2"}, {1, 1, 1, 1, 1}},
      {"one grandchild: both ancestors are mixed", {L"G1"}, {-1, -1, 1, 0, 0}},
      {"all grandchildren: their parent is checked, the top still mixed", {L"G1", L"G2"}, {-1, 1, 1, 1, 0}},
      {"none again: the parent is unchecked", {L"C2", L"C2"}, {0, 0, 0, 0, 0}},
      {"a mixed parent clicked becomes checked with its children", {L"C2", L"P"}, {1, 1, 0, 0, 1}},
      {"a checked parent clicked clears its children", {L"P", L"P"}, {0, 0, 0, 0, 0}},
  };
  const wchar_t* order[] = {L"P", L"C1", L"G1", L"G2", L"C2"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = family();
    for (const wchar_t* text : c.clicks) clickBox(*tree, text);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(FindText(*tree, order[i])->GetCheckState(), c.states[i]) << "state of " << i;
    }
    EXPECT_EQ(tree->checkChanges, static_cast<int>(c.clicks.size()));
    EXPECT_EQ(tree->GetSelection(), nullptr);  // a box click selects nothing
    dialog->DeleteChildAt(0);
  }
}

TEST_F(CheckboxTreeTest, BoxesSitAfterTheExpanderAndTakeTheirClicksFromTheRow) {
  struct Case {
    const char* what;
    CPoint point;
    std::int32_t state;       // of P afterwards
    const wchar_t* selected;  // "-": nothing
    bool expanded;            // P afterwards
  };
  // P's box: 20..36 wide, 2..18 high, edges included.
  const Case cases[] = {
      {"the box's left edge", {20, 10}, 1, L"-", true},
      {"the box's right edge", {36, 2}, 1, L"-", true},
      {"the box's bottom edge", {28, 18}, 1, L"-", true},
      {"right of the box: the row", {37, 10}, 0, L"P", true},
      {"below the box: the row", {28, 19}, 0, L"P", true},
      {"the expander column", {19, 10}, 0, L"-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = family();
    tree->OnLButtonDown(c.point);
    tree->OnLButtonUp(c.point);
    TreeItem* p = FindText(*tree, L"P");
    EXPECT_EQ(p->GetCheckState(), c.state);
    EXPECT_EQ(SelectedText(*tree), c.selected);
    EXPECT_EQ(p->IsExpanded(), c.expanded);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(CheckboxTreeTest, ThereIsOneBoxPerRowPlacedForTheScrollPosition) {
  auto* tree = family();
  const auto& boxes = tree->GetBoxes();
  ASSERT_EQ(boxes.size(), 5u);
  // G2: depth 2, row top 60.
  EXPECT_EQ(boxes[3]->GetRectRef(), (CRect{60, 62, 76, 78}));
  EXPECT_EQ(&boxes[3]->GetItem(), FindText(*tree, L"G2"));
  // The text moves right by the box column: depth 2 text at 2 x 20 + 20 + 24.
  EXPECT_EQ(tree->GetRows()[3].extraIndent, 20);

  FindText(*tree, L"C1")->SetExpanded(false);
  EXPECT_EQ(tree->GetBoxes().size(), 3u);
  for (int i = 0; i < 6; ++i) FindText(*tree, L"C2")->AddChild(L"more", 0);
  FindText(*tree, L"C2")->SetExpanded(true);  // 9 rows: 180 in a view of 120
  tree->GetRows();  // laid out, as the next paint does
  tree->ScrollTo(0, 50);
  EXPECT_EQ(tree->GetBoxes()[2]->GetRectRef(), (CRect{40, 40 + 2 - 50, 56, 40 + 18 - 50}));
  // A click on what shows of C2's box in the scrolled view checks C2 and its children.
  tree->OnLButtonDown({48, 0});
  tree->OnLButtonUp({48, 0});
  EXPECT_EQ(FindText(*tree, L"C2")->GetCheckState(), 1);
  EXPECT_EQ(FindText(*tree, L"C2")->GetChild(5)->GetCheckState(), 1);
}

}  // namespace
}  // namespace qv::ui_test
