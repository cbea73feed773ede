// Copyright Quorvane. All rights reserved.
// Keyboard navigation of the tree: the arrow, Home and End keys over rows that cannot be
// selected, what stays unhandled, expanding and collapsing by key, and the wheel.
#include <gtest/gtest.h>

#include "tree_fixture.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;

// Sends keys and wheel steps straight to the tree's handlers and checks the selection, the
// notifications, the expansion and the scroll position that result. The tables of key cases build
// a new tree for each case and delete it afterwards, so no selection or count carries over. The
// scrolling tests instead keep one tree through all their steps, and there each expected position
// depends on the steps before it. Setup goes through SetSelection and SetExpanded, which leave the
// recorded counts alone, so the counts belong to the key under test.
constexpr std::uint32_t kPageUp = 0x21;
constexpr std::uint32_t kPageDown = 0x22;

class TreeNavigationTest : public TreeTest {};

TEST_F(TreeNavigationTest, KeysSkipRowsThatCannotBeSelected) {
  struct Case {
    const char* what;
    std::vector<OutlineLine> rows;
    const wchar_t* selectedBefore;  // null: nothing
    std::uint32_t key;
    // What OnKeyDown returns. It is true for the navigation keys even when the selection cannot
    // move, and false only for keys the tree does not use.
    bool handled;
    const wchar_t* selectedAfter;  // "-": nothing
    // How often OnSelectionChanged ran; a key that leaves the selection where it was must not call
    // it.
    int notifications;
  };
  const std::vector<OutlineLine> firstLocked{{0, L"r0", false}, {0, L"r1"}, {0, L"r2"}};
  const std::vector<OutlineLine> allOpen{{0, L"r0"}, {0, L"r1"}, {0, L"r2"}};
  const std::vector<OutlineLine> middleLocked{{0, L"r0"}, {0, L"r1", false}, {0, L"r2"}};
  const Case cases[] = {
      {"nothing selected: Down takes the first selectable row", firstLocked, nullptr, pf::VK_DOWN, true, L"r1", 1},
      {"nothing selected: Up tries row 0 only, which is locked", firstLocked, nullptr, pf::VK_UP, true, L"-", 0},
      {"nothing selected: Up takes row 0 when it can", allOpen, nullptr, pf::VK_UP, true, L"r0", 1},
      {"End takes the last row", firstLocked, nullptr, pf::VK_END, true, L"r2", 1},
      {"Home passes over the locked first row", firstLocked, L"r2", pf::VK_HOME, true, L"r1", 1},
      {"Up from r1 meets only the locked row", firstLocked, L"r1", pf::VK_UP, true, L"r1", 0},
      {"Down on the last row stays", firstLocked, L"r2", pf::VK_DOWN, true, L"r2", 0},
      {"Down jumps over a locked middle row", middleLocked, L"r0", pf::VK_DOWN, true, L"r2", 1},
      {"Up jumps over a locked middle row", middleLocked, L"r2", pf::VK_UP, true, L"r0", 1},
      {"End when the last row is locked goes back to the one before",
       {{0, L"r0"}, {0, L"r1"}, {0, L"r2", false}}, nullptr, pf::VK_END, true, L"r1", 1},
      {"Page Down is left to others", allOpen, L"r0", kPageDown, false, L"r0", 0},
      {"Page Up is left to others", allOpen, L"r2", kPageUp, false, L"r2", 0},
      {"Delete is left to others", allOpen, L"r1", pf::VK_DELETE, false, L"r1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = addTree(c.rows);
    // With both flags false this selects without a notification, which the cases expecting 0 rely
    // on.
    if (c.selectedBefore) tree->SetSelection(FindText(*tree, c.selectedBefore), false, false);
    EXPECT_EQ(tree->OnKeyDown(c.key), c.handled);
    EXPECT_EQ(SelectedText(*tree), c.selectedAfter);
    EXPECT_EQ(static_cast<int>(tree->selectionFinals.size()), c.notifications);
    // Keyboard moves are never final: a drop-down list stays open while they happen.
    for (bool final : tree->selectionFinals) EXPECT_FALSE(final);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TreeNavigationTest, AnEmptyTreeClearsTheSelectionAndStillHandlesTheKeys) {
  auto* tree = addTree({});
  // Left and Right have no item to act on here, yet they count as handled just like the keys that
  // move.
  for (std::uint32_t key : {pf::VK_DOWN, pf::VK_UP, pf::VK_HOME, pf::VK_END, pf::VK_LEFT, pf::VK_RIGHT}) {
    EXPECT_TRUE(tree->OnKeyDown(key));
  }
  EXPECT_EQ(tree->GetSelection(), nullptr);
}

TEST_F(TreeNavigationTest, RightExpandsAndLeftCollapsesTheSelection) {
  struct Case {
    const char* what;
    const wchar_t* selected;  // null: nothing
    bool expandedBefore;
    std::uint32_t key;
    // The state of Parent, whichever item is selected. The Leaf case therefore expects false here
    // although the key sets the flag on Leaf.
    bool expandedAfter;
    // Four rows when Parent is open (Parent, Child 1, Child 2, Leaf) and two when it is closed.
    int rowsAfter;
    // The key reports an expansion change whenever something is selected, even if the flag already
    // had that value: Left on a closed parent still gives 1. Without a selection it gives 0.
    int expansions;
  };
  const Case cases[] = {
      {"Right opens a parent", L"Parent", false, pf::VK_RIGHT, true, 4, 1},
      {"Left closes it", L"Parent", true, pf::VK_LEFT, false, 2, 1},
      {"Left on a closed parent keeps it closed", L"Parent", false, pf::VK_LEFT, false, 2, 1},
      {"Right on a leaf sets its flag but shows nothing new", L"Leaf", false, pf::VK_RIGHT, false, 2, 1},
      {"without a selection nothing happens", nullptr, false, pf::VK_RIGHT, false, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = addTree({{0, L"Parent"}, {1, L"Child 1"}, {1, L"Child 2"}, {0, L"Leaf"}});
    TreeItem* parent = FindText(*tree, L"Parent");
    parent->SetExpanded(c.expandedBefore);
    if (c.selected) tree->SetSelection(FindText(*tree, c.selected), false, false);
    EXPECT_TRUE(tree->OnKeyDown(c.key));
    EXPECT_EQ(parent->IsExpanded(), c.expandedAfter);
    EXPECT_EQ(static_cast<int>(tree->GetRows().size()), c.rowsAfter);
    EXPECT_EQ(tree->expansions, c.expansions);
    dialog->DeleteChildAt(0);
  }
  // The loop looks only at Parent's flag, so a tree of one leaf shows that Right sets the flag on
  // an item without children.
  auto* tree = addTree({{0, L"Leaf"}});
  tree->SetSelection(FindText(*tree, L"Leaf"), false, false);
  tree->OnKeyDown(pf::VK_RIGHT);
  EXPECT_TRUE(FindText(*tree, L"Leaf")->IsExpanded());
}

TEST_F(TreeNavigationTest, TheWheelScrollsBySixteenOrMovesTheSelectionWithShift) {
  std::vector<OutlineLine> lines;
  const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"};
  for (const wchar_t* name : names) lines.push_back({0, name});
  auto* tree = addTree(lines);  // 10 rows of 20 in a view 100 tall: scrolls 0..100
  tree->GetRows();              // laid out, as its first paint does
  tree->OnMouseWheel({5, 5}, -1);
  EXPECT_EQ(tree->GetScrollPosition().y, 16);
  // Only the sign of the wheel value counts: -3 moves 16 units just as -1 does, from 16 to 32 and
  // not to 64.
  tree->OnMouseWheel({5, 5}, -3);
  EXPECT_EQ(tree->GetScrollPosition().y, 32);
  tree->OnMouseWheel({5, 5}, 1);
  EXPECT_EQ(tree->GetScrollPosition().y, 16);
  tree->OnMouseWheel({5, 5}, 0);
  EXPECT_EQ(tree->GetScrollPosition().y, 16);
  // Without Shift the wheel moves the view and leaves the selection alone.
  EXPECT_EQ(tree->GetSelection(), nullptr);

  // OnMouseWheel takes no modifier argument, so Shift has to be held in the key state before the
  // calls.
  setKey(pf::VK_SHIFT, true);
  tree->SetSelection(FindText(*tree, L"b"), false, false);
  tree->OnMouseWheel({5, 5}, -1);
  EXPECT_EQ(SelectedText(*tree), L"c");
  // Two steps up from c pass b and end on a, one row for each call.
  tree->OnMouseWheel({5, 5}, 1);
  tree->OnMouseWheel({5, 5}, 1);
  EXPECT_EQ(SelectedText(*tree), L"a");
  setKey(pf::VK_SHIFT, false);
}

TEST_F(TreeNavigationTest, MovingTheSelectionScrollsItIntoView) {
  struct Step {
    const char* what;
    std::uint32_t key;
    const wchar_t* selected;
    // The scroll position after the key. The view moves only as far as the selected row needs: End
    // puts j (180..200) at the bottom, so y is 200 - 100 = 100, and i (160..180) is then already
    // in view.
    int scrollY;
  };
  // Rows of 20 in a view 100 tall: row n spans 20n..20n+20.
  const Step steps[] = {
      {"End: the last row's bottom at the view's bottom", pf::VK_END, L"j", 100},
      {"Up stays in view", pf::VK_UP, L"i", 100},
      {"Home: the first row's top at the view's top", pf::VK_HOME, L"a", 0},
      {"Down four times: e (80..100) just fits", pf::VK_DOWN, L"b", 0},
  };
  std::vector<OutlineLine> lines;
  const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"};
  for (const wchar_t* name : names) lines.push_back({0, name});
  auto* tree = addTree(lines);
  // The order of the steps matters, since each starts from the selection and scroll position the
  // last one left.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    tree->OnKeyDown(s.key);
    EXPECT_EQ(SelectedText(*tree), s.selected);
    EXPECT_EQ(tree->GetScrollPosition().y, s.scrollY);
  }
  // The last step ended on b, so three more presses reach e, whose bottom at 100 meets the view's
  // edge without scrolling.
  for (int i = 0; i < 3; ++i) tree->OnKeyDown(pf::VK_DOWN);
  EXPECT_EQ(SelectedText(*tree), L"e");
  EXPECT_EQ(tree->GetScrollPosition().y, 0);
  tree->OnKeyDown(pf::VK_DOWN);  // f: 100..120
  // The bottom of f is at 120, 20 beyond the view, so the view moves by 20 and does not jump to
  // put f at its top.
  EXPECT_EQ(tree->GetScrollPosition().y, 20);
  // Scrolling alone keeps f selected, now at the top of a view spanning 100..200, so the next Up
  // leaves the view at its upper edge.
  tree->ScrollTo(0, 100);
  tree->OnKeyDown(pf::VK_UP);  // e: 80..100, above the view's top at 100
  EXPECT_EQ(tree->GetScrollPosition().y, 80);
}

}  // namespace
}  // namespace qv::ui_test
