// Copyright Quorvane. All rights reserved.
// In-place editing: where the edit box opens, committing, cancelling, a refused edit, the
// length limit and the keys of the edit box.
#include <gtest/gtest.h>

#include <string>

#include "tree_fixture.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;

// Drives in-place editing by calling the tree and its edit box directly, then compares the item's
// text, the box and the open field. The usual path is to build a tree, select an item, open the
// edit with BeginEdit, put text in the box, and end the edit through EndEdit, a key or a loss of
// focus. Typed text stays in the box until a commit writes it to the item. The table-driven tests
// build a fresh tree for each case and delete child 0 of the dialog afterwards, so that no case
// starts from another's item texts.
class TreeEditTest : public TreeTest {
 protected:
  // The tree at (10, 10, 210, 110) of the dialog; Item is row 1 (20..40) at depth 1.
  RecordingTree* editable() {
    auto* tree = addTree({{0, L"Top", true, true}, {1, L"Item"}});
    FindText(*tree, L"Item")->SetSubtitle(L"Sub");
    // BeginEdit works on the selected item and returns false without one, so the selection has to
    // be in place before a test opens the edit.
    tree->SetSelection(FindText(*tree, L"Item"), false, false);
    return tree;
  }
  // Replaces the whole content of the box; the item keeps its old text until the edit is
  // committed.
  static void type(CTreeControl& tree, const std::wstring& text) { tree.GetEditBox().SetText(text.c_str()); }
};

TEST_F(TreeEditTest, TheBoxOpensOverTheFieldInTheTreesParent) {
  struct Case {
    const char* what;
    std::int32_t field;
    std::wstring shown;
    CRect box;
  };
  // The subtitle box starts at 10 + 20 + 20 = 50 and is 3 x 20 high, so it ends at 110, level with
  // the tree's bottom.
  const Case cases[] = {
      // left 10 + 20 + 24; top 10 + the row's top 20; right 10 + the view's width 200.
      {"the text: one line high", kEditText, L"Item", {54, 30, 210, 50}},
      {"the subtitle: 20 lower and three lines high", kEditSubtitle, L"Sub", {54, 50, 210, 110}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = editable();
    ASSERT_TRUE(tree->BeginEdit(c.field));
    CTreeControlEditBox& box = tree->GetEditBox();
    EXPECT_TRUE(box.IsVisible());
    // The box is a sibling of the tree, which is why the expected rectangles include the tree's
    // own offset of 10.
    EXPECT_EQ(box.GetParent(), dialog);
    EXPECT_EQ(box.GetText(), c.shown);
    EXPECT_EQ(box.GetRectRef(), c.box);
    EXPECT_EQ(tree->GetEditField(), c.field);
    EXPECT_FALSE(tree->BeginEdit(kEditText));  // one edit at a time
    tree->EndEdit(true);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TreeEditTest, NoEditWithoutASelection) {
  auto* tree = addTree({{0, L"Top"}});
  EXPECT_FALSE(tree->BeginEdit(kEditText));
  EXPECT_EQ(tree->GetEditField(), kEditNone);
}

TEST_F(TreeEditTest, TheBoxIsClampedToTheTreeWhenTheRowIsScrolledAway) {
  std::vector<OutlineLine> lines;
  const wchar_t* names[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h", L"i", L"j"};
  for (const wchar_t* name : names) lines.push_back({0, name});
  auto* tree = addTree(lines);
  tree->SetSelection(FindText(*tree, L"a"), false, false);
  tree->GetRows();  // laid out, as its first paint does
  // Ten rows of 20 make 200 in a view 100 high, so an offset of 60 can be reached; it puts row a
  // at 10 + 0 - 60 = -50.
  tree->ScrollTo(0, 60);
  ASSERT_TRUE(tree->BeginEdit(kEditText));
  // Row a at 0 less the scroll of 60 would be above the tree's top at 10; the bar takes 17.
  EXPECT_EQ(tree->GetEditBox().GetRectRef(), (CRect{34, 10, 10 + 183, 30}));
}

TEST_F(TreeEditTest, EndingTheEditCommitsCancelsOrKeepsItOpenWhenRefused) {
  struct Case {
    const char* what;
    std::int32_t field;
    bool cancel;
    bool accept;
    std::wstring text, subtitle;
    bool stillEditing;
  };
  const Case cases[] = {
      {"commit the text", kEditText, false, true, L"Typed", L"Sub", false},
      {"commit the subtitle", kEditSubtitle, false, true, L"Item", L"Typed", false},
      {"cancel", kEditText, true, true, L"Item", L"Sub", false},
      {"refused: the old text is back and the edit stays open", kEditText, false, false, L"Item", L"Sub", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = editable();
    // The cancel case leaves this true, so the old text can only survive there because of the
    // cancel itself.
    tree->acceptEdits = c.accept;
    ASSERT_TRUE(tree->BeginEdit(c.field));
    type(*tree, L"Typed");
    tree->EndEdit(c.cancel);
    // Looking the item up by its expected text already checks that text; a null result stops the
    // test before the item is used below.
    TreeItem* item = FindText(*tree, c.text);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSubtitle(), c.subtitle);
    EXPECT_EQ(tree->GetEditField(), c.stillEditing ? c.field : kEditNone);
    EXPECT_EQ(tree->GetEditBox().IsVisible(), c.stillEditing);
    dialog->DeleteChildAt(0);
  }
}

TEST_F(TreeEditTest, AtMost255CharactersAreTaken) {
  auto* tree = editable();
  ASSERT_TRUE(tree->BeginEdit(kEditText));
  type(*tree, std::wstring(300, L'x'));
  tree->EndEdit(false);
  // The item is reached through its parent because its own text has just changed; 45 of the 300
  // characters are dropped.
  EXPECT_EQ(FindText(*tree, L"Top")->GetChild(0)->GetText(), std::wstring(255, L'x'));
}

TEST_F(TreeEditTest, TheEditGoesBackToTheItemItStartedOn) {
  auto* tree = editable();
  ASSERT_TRUE(tree->BeginEdit(kEditText));
  type(*tree, L"Renamed");
  // Moves the selection while the edit is open. If the commit went to the current selection, Top
  // would be renamed and both lookups below would fail.
  tree->SetSelection(FindText(*tree, L"Top"), false, false);
  tree->EndEdit(false);
  EXPECT_NE(FindText(*tree, L"Renamed"), nullptr);
  EXPECT_NE(FindText(*tree, L"Top"), nullptr);
}

TEST_F(TreeEditTest, CtrlEnterCommitsEscCancelsAndOtherKeysStayWithTheBox) {
  struct Case {
    const char* what;
    std::uint32_t key;
    bool ctrl;
    bool handled;
    const wchar_t* text;  // the item's text afterwards
    bool stillEditing;
  };
  const Case cases[] = {
      {"Ctrl+Enter commits", pf::VK_RETURN, true, true, L"Typed", false},
      {"Esc cancels", pf::VK_ESCAPE, false, true, L"Item", false},
      {"plain Enter stays with the box", pf::VK_RETURN, false, false, L"Item", true},
      {"a letter stays with the box", 'A', false, false, L"Item", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* tree = editable();
    ASSERT_TRUE(tree->BeginEdit(kEditText));
    type(*tree, L"Typed");
    // OnKeyDown receives only the key code, so Ctrl has to be down in the key state before the
    // call; it is released right after so that later cases start without it.
    if (c.ctrl) setKey(pf::VK_CONTROL, true);
    EXPECT_EQ(tree->GetEditBox().OnKeyDown(c.key), c.handled);
    if (c.ctrl) setKey(pf::VK_CONTROL, false);
    EXPECT_NE(FindText(*tree, c.text), nullptr);
    EXPECT_EQ(tree->GetEditField() != kEditNone, c.stillEditing);
    // The two unhandled keys leave the edit open, and this discards their typed text before the
    // tree is deleted.
    tree->EndEdit(true);
    dialog->DeleteChildAt(0);
  }
  // Losing the focus commits.
  auto* tree = editable();
  ASSERT_TRUE(tree->BeginEdit(kEditText));
  type(*tree, L"Left");
  tree->GetEditBox().OnFocusChanged(false);
  EXPECT_NE(FindText(*tree, L"Left"), nullptr);
  EXPECT_EQ(tree->GetEditField(), kEditNone);
}

}  // namespace
}  // namespace qv::ui_test
