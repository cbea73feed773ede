// Copyright Quorvane. All rights reserved.
// The item model: visibility through expansion, out-of-range children, the depth-first
// search and collection, and removals that the tree must stop pointing at.
#include <gtest/gtest.h>

#include "tree_fixture.h"

namespace qv::ui_test {
namespace {

// Builds small trees with addTree, changes their items directly and reads the result back through
// the tree: which rows it lists, what a search visits and what it still points at. The two helpers
// turn items and rows into lists of texts, so one comparison covers both content and order. An
// item's own flags and its place among the rows are tested apart, because an item can be expanded
// or found while no row shows it.
class TreeModelTest : public TreeTest {};

std::vector<std::wstring> Texts(const std::vector<TreeItem*>& items) {
  std::vector<std::wstring> texts;
  for (const TreeItem* item : items) texts.push_back(item->GetText());
  return texts;
}

// Goes through GetRows, so only items whose ancestors are all expanded appear, from the top row
// down; Texts takes hidden items as well.
std::vector<std::wstring> RowTexts(CTreeControl& tree) {
  std::vector<std::wstring> texts;
  for (const TreeRow& row : tree.GetRows()) texts.push_back(row.item->GetText());
  return texts;
}

TEST_F(TreeModelTest, AChildShowsOnlyOnceEveryAncestorIsExpanded) {
  auto* tree = addTree({{0, L"A"}, {1, L"B"}});
  TreeItem* c = FindText(*tree, L"B")->AddChild(L"C", 7);
  EXPECT_EQ(c->GetValue(), 7);
  EXPECT_TRUE(c->IsSelectable());
  EXPECT_FALSE(c->IsExpanded());
  EXPECT_EQ(c->GetCheckState(), kUnchecked);
  EXPECT_EQ(c->GetTree(), tree);
  EXPECT_EQ(tree->RowIndexOf(c), -1);
  // B is now open inside the closed A: its flag is set, but C still has no row.
  FindText(*tree, L"B")->SetExpanded(true);
  EXPECT_EQ(tree->RowIndexOf(c), -1);
  // Opening A brings in B and, because B is already open, C with it: A is row 0, B row 1 and C row
  // 2.
  FindText(*tree, L"A")->SetExpanded(true);
  EXPECT_EQ(tree->RowIndexOf(c), 2);
  EXPECT_EQ(RowTexts(*tree), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  const std::vector<TreeRow>& rows = tree->GetRows();
  EXPECT_EQ(rows[2].depth, 2);
  EXPECT_EQ(tree->RowIndexOf(nullptr), -1);
}

TEST_F(TreeModelTest, ChildrenOutOfRangeAreNull) {
  auto* tree = addTree({{0, L"A"}, {0, L"B"}});
  TreeItem& root = tree->GetRoot();
  EXPECT_EQ(root.GetChildCount(), 2);
  EXPECT_EQ(root.GetChild(-1), nullptr);
  EXPECT_EQ(root.GetChild(2), nullptr);
  EXPECT_EQ(root.GetChild(1)->GetText(), L"B");
  // Children keep the order they were added in, whatever their texts.
  root.AddChild(L"a", 0);
  root.AddChild(L"Z", 0);
  // An ordinal sort would give A, B, Z, a and a case-blind one A, a, B, Z, so only insertion order
  // passes.
  EXPECT_EQ(RowTexts(*tree), (std::vector<std::wstring>{L"A", L"B", L"a", L"Z"}));
}

TEST_F(TreeModelTest, FindAndCollectGoDepthFirst) {
  auto* tree = addTree({{0, L"1"}, {1, L"1.1"}, {2, L"1.1.1"}, {1, L"1.2"}, {0, L"2"}, {1, L"2.1"}});
  std::vector<std::wstring> visited;
  // A predicate that never matches makes Find walk the whole tree and return null. The root is
  // where the search starts but is not itself visited.
  EXPECT_EQ(tree->GetRoot().Find([&](const TreeItem& i) {
    visited.push_back(i.GetText());
    return false;
  }), nullptr);
  EXPECT_EQ(visited, (std::vector<std::wstring>{L"1", L"1.1", L"1.1.1", L"1.2", L"2", L"2.1"}));

  for (const wchar_t* text : {L"1", L"1.1.1", L"1.2", L"2"}) FindText(*tree, text)->SetCheckState(kChecked);
  FindText(*tree, L"1.1")->SetCheckState(kMixed);
  std::vector<TreeItem*> all, leaves;
  tree->GetRoot().CollectChecked(all, false);
  tree->GetRoot().CollectChecked(leaves, true);
  // The mixed 1.1 is collected along with the checked items. 2.1 is absent because SetCheckState
  // on its parent 2 does not reach down to it.
  EXPECT_EQ(Texts(all), (std::vector<std::wstring>{L"1", L"1.1", L"1.1.1", L"1.2", L"2"}));
  // With true, items that have children drop out: 1, 1.1 and 2 go, and the two checked leaves
  // stay.
  EXPECT_EQ(Texts(leaves), (std::vector<std::wstring>{L"1.1.1", L"1.2"}));
}

TEST_F(TreeModelTest, RemovingAnItemLetsGoOfItsSelectionHoverAndEdit) {
  struct Case {
    const char* what;
    const wchar_t* selected;
    const wchar_t* removedFromRoot;  // null: the root's children are cleared
    bool selectionKept;
  };
  const Case cases[] = {
      {"the selected item removed", L"B", L"B", false},
      {"the selected item's parent removed", L"A.1", L"A", false},
      {"another item removed", L"A.1", L"B", true},
      {"every item cleared", L"A.1", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = addTree({{0, L"A", true, true}, {1, L"A.1"}, {0, L"B"}});
    TreeItem* selected = FindText(*tree, c.selected);
    tree->SetSelection(selected, false, false);
    ASSERT_TRUE(tree->BeginEdit(kEditText));
    // Five units below the row's top is inside a 20-unit row: for A.1 in row 1 that is y 25.
    tree->OnMouseMove({100, tree->GetRows()[tree->RowIndexOf(selected)].top + 5});
    ASSERT_EQ(tree->GetHoverItem(), selected);
    if (c.removedFromRoot) {
      tree->GetRoot().RemoveChild(FindText(*tree, c.removedFromRoot));
    } else {
      tree->GetRoot().ClearChildren();
    }
    // After the removal the old pointer is used only in the case where its item survives.
    EXPECT_EQ(tree->GetSelection(), c.selectionKept ? selected : nullptr);
    // Null even where selection and edit survive, because any change of the rows forgets the hover
    // item.
    EXPECT_EQ(tree->GetHoverItem(), nullptr);
    EXPECT_EQ(tree->GetEditField(), c.selectionKept ? kEditText : kEditNone);
    // Painting, keys and the end of the edit then meet only live items.
    tree->OnKeyDown(qv::platform::VK_DOWN);
    tree->EndEdit(false);
    EXPECT_EQ(tree->GetEditField(), kEditNone);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TreeModelTest, RemoveChildLeavesItemsOfOtherParentsAlone) {
  auto* tree = addTree({{0, L"A"}, {1, L"A.1"}, {0, L"B"}});
  // A.1 is a child of A, not of the root, so the call on the root must change nothing.
  tree->GetRoot().RemoveChild(FindText(*tree, L"A.1"));
  EXPECT_NE(FindText(*tree, L"A.1"), nullptr);
  EXPECT_EQ(tree->GetRoot().GetChildCount(), 2);
}

}  // namespace
}  // namespace qv::ui_test
