// Copyright Quorvane. All rights reserved.
// The editable drop-down: case-insensitive prefix type-ahead on every key release, the
// keys of its text box, the full list coming back whenever the popup closes, the
// code-unit sort and the bound text buffer.
#include <gtest/gtest.h>

#include "platform/window/messages.h"
#include "dropdown_fixture.h"

namespace qv::ui_test {
namespace {

namespace pf = qv::platform;

constexpr std::uint32_t kVkPeriod = 0xBE;
constexpr std::uint32_t kVkBack = 0x08;

struct PrefixCase {
  const wchar_t* text;
  const wchar_t* typed;
  bool matches;
};

TEST(TypedPrefix, MatchesTheStartIgnoringCase) {
  const PrefixCase cases[] = {
      {L"Abc", L"ab", true},   {L"ABC", L"ab", true},  {L"abc", L"AB", true}, {L"abc", L"", true},
      {L"abc", L"abc", true},  {L"ab", L"abc", false}, {L"xab", L"ab", false}, {L"Émile", L"é", true},
      {L"a.b", L"a.", true},   {L"", L"a", false},
  };
  for (const PrefixCase& c : cases) {
    EXPECT_EQ(MatchesTypedPrefix(c.text, c.typed), c.matches) << "text '" << std::string(c.text, c.text + wcslen(c.text))
                                                               << "'";
  }
}

const std::vector<std::wstring> kRows = {L"Alpha", L"beta", L"ABC", L"Ab", L"alps", L"ab.c", L"Gamma"};

struct TypeCase {
  const char* name;
  const wchar_t* typed;
  std::uint32_t key;  // the key released after the text changed
  std::vector<std::wstring> shown;
  bool open;
};

const TypeCase kTypeCases[] = {
    {"ab keeps every case", L"ab", 'B', {L"ABC", L"Ab", L"ab.c"}, true},
    {"al in the earlier order", L"AL", 'L', {L"Alpha", L"alps"}, true},
    {"period refilters", L"ab.", kVkPeriod, {L"ab.c"}, true},
    {"no match keeps the full list", L"x", 'X', kRows, false},
    {"longer than every row", L"alphabet", 'T', kRows, false},
    {"backspace to empty shows all", L"", kVkBack, kRows, true},
};

class TypeAheadTest : public DropDownTest, public testing::WithParamInterface<TypeCase> {
 protected:
  CEditDropDown* addEdit() {
    auto* edit = addDropDown<CEditDropDown>({10, 10, 210, 33}, L"", nullptr);
    for (const std::wstring& row : kRows) edit->AddItem(row);
    return edit;
  }
  // The user's text in the box and the key released.
  static void type(CEditDropDown& edit, const wchar_t* text, std::uint32_t key) {
    pf::setWindowText(edit.GetTextBox()->GetWindowHandle(), text);
    edit.GetTextBox()->OnKeyUp(key);
  }
};

TEST_P(TypeAheadTest, EveryKeyReleaseFiltersTheFullList) {
  const TypeCase& c = GetParam();
  CEditDropDown* edit = addEdit();
  // A filter from earlier typing is undone before the new one applies.
  type(*edit, L"g", 'G');
  ASSERT_EQ(RowTexts(*edit->GetList()), (std::vector<std::wstring>{L"Gamma"}));
  type(*edit, c.typed, c.key);
  EXPECT_EQ(RowTexts(*edit->GetList()), c.shown);
  EXPECT_EQ(!edit->IsClosed(), c.open);
  EXPECT_EQ(edit->IsFilterActive(), c.open);
  EXPECT_FALSE(edit->GetPopup().keepOpen);
  // Closing gives every row back.
  edit->ShowPopup(false);
  EXPECT_EQ(RowTexts(*edit->GetList()), kRows);
  EXPECT_FALSE(edit->IsFilterActive());
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeAheadTest, testing::ValuesIn(kTypeCases), CaseName<TypeCase>);

TEST_F(TypeAheadTest, ClosingByEscOrLeavingTheBoxRestoresEveryRow) {
  CEditDropDown* edit = addEdit();
  CEditDropDownTextBox& box = *edit->GetTextBox();
  type(*edit, L"ab", 'B');
  ASSERT_FALSE(edit->IsClosed());
  EXPECT_TRUE(box.OnKeyDown(pf::VK_ESCAPE));
  EXPECT_TRUE(edit->IsClosed());
  EXPECT_EQ(RowTexts(*edit->GetList()), kRows);
  type(*edit, L"ab", 'B');
  box.OnFocusChanged(false);
  EXPECT_TRUE(edit->IsClosed());
  EXPECT_EQ(RowTexts(*edit->GetList()), kRows);
}

TEST_F(TypeAheadTest, BoxKeysOnAnOpenAndAClosedPopup) {
  CEditDropDown* edit = addEdit();
  CEditDropDownTextBox& box = *edit->GetTextBox();
  CTreeControl& list = *edit->GetList();
  pf::setActiveWindow(dialog->GetDialogWindow());
  box.SetFocus();
  ASSERT_TRUE(box.HasFocus());
  // Closed: Enter and Esc go on, Up does nothing, Down opens.
  EXPECT_FALSE(box.OnKeyDown(pf::VK_RETURN));
  EXPECT_FALSE(box.OnKeyDown(pf::VK_ESCAPE));
  EXPECT_TRUE(box.OnKeyDown(pf::VK_UP));
  EXPECT_TRUE(edit->IsClosed());
  EXPECT_EQ(SelectedRow(list), L"-");
  EXPECT_TRUE(box.OnKeyDown(pf::VK_DOWN));
  EXPECT_FALSE(edit->IsClosed());
  // The list takes the focus; that is no loss of focus that would close the popup.
  EXPECT_TRUE(list.HasFocus());
  // Open: the arrows move the selection without touching the text.
  pf::setWindowText(box.GetWindowHandle(), L"typed");
  box.SetText(L"typed");
  EXPECT_TRUE(box.OnKeyDown(pf::VK_DOWN));
  EXPECT_TRUE(box.OnKeyDown(pf::VK_DOWN));
  EXPECT_TRUE(box.OnKeyDown(pf::VK_UP));
  EXPECT_EQ(SelectedRow(list), L"Alpha");
  EXPECT_EQ(edit->GetText(), L"typed");
  EXPECT_FALSE(box.OnKeyDown('A'));
  // Enter takes the row into the box, clears the selection and closes.
  EXPECT_TRUE(box.OnKeyDown(pf::VK_RETURN));
  EXPECT_EQ(edit->GetText(), L"Alpha");
  EXPECT_EQ(SelectedRow(list), L"-");
  EXPECT_TRUE(edit->IsClosed());
}

TEST_F(TypeAheadTest, AChoiceWithTheTextUpdateSuppressedLeavesTheText) {
  CEditDropDown* edit = addEdit();
  edit->SetText(L"kept");
  edit->suppressTextUpdate = true;
  edit->OnItemChosen(edit->GetList()->GetRoot().GetChild(0), true);
  EXPECT_EQ(edit->GetText(), L"kept");
  edit->suppressTextUpdate = false;
  edit->OnItemChosen(nullptr, true);
  EXPECT_EQ(edit->GetText(), L"kept");
}

TEST_F(DropDownTest, SortIsByCodeUnitsAndStable) {
  auto* edit = addDropDown<CEditDropDown>({10, 10, 210, 33}, L"", nullptr);
  // Equal texts are told apart by their data before the sort; the sort drops the data.
  for (const wchar_t* text : {L"b", L"B", L"a", L"\U0001F600", L"\uFF21", L"B", L"A"}) edit->AddItem(text);
  edit->GetList()->GetRoot().GetChild(1)->SetValue(7);
  edit->SortItems();
  // U+1F600 is D83D DE00 in UTF-16: below U+FF21, above every ASCII letter.
  EXPECT_EQ(RowTexts(*edit->GetList()),
            (std::vector<std::wstring>{L"A", L"B", L"B", L"a", L"b", L"\U0001F600", L"\uFF21"}));
  for (int i = 0; i < edit->GetItemCount(); ++i) EXPECT_EQ(edit->GetList()->GetRoot().GetChild(i)->GetValue(), 0);
  edit->ClearItems();
  EXPECT_EQ(edit->GetItemCount(), 0);
  EXPECT_EQ(edit->GetItemText(0), L"");
}

TEST_F(DropDownTest, FilteredShowOpensOnlyWithRowsLeft) {
  auto* edit = addDropDown<CEditDropDown>({10, 10, 210, 33}, L"", nullptr);
  for (const wchar_t* text : {L"one", L"two", L"three"}) edit->AddItem(text);
  edit->SetText(L"t");
  edit->ShowPopupFiltered(true, true);
  EXPECT_EQ(RowTexts(*edit->GetList()), (std::vector<std::wstring>{L"two", L"three"}));
  EXPECT_FALSE(edit->IsClosed());
  edit->SetText(L"z");
  edit->ShowPopupFiltered(true, true);
  EXPECT_EQ(edit->GetItemCount(), 3);
  EXPECT_TRUE(edit->IsClosed());
  edit->ShowPopupFiltered(true, false);
  EXPECT_FALSE(edit->IsClosed());
  EXPECT_EQ(edit->GetItemCount(), 3);
}

TEST_F(DropDownTest, TextBufferTakesAtMostCapacityLessTwoCharacters) {
  auto* edit = addDropDown<CEditDropDown>({10, 10, 210, 33}, L"", nullptr);
  edit->SetText(L"Hello world");
  wchar_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), L'#');
  edit->CopyTextToBuffer();  // nothing bound
  EXPECT_EQ(buffer[0], L'#');
  edit->BindBuffer(buffer, 0);
  edit->CopyTextToBuffer();
  EXPECT_EQ(buffer[0], L'#');
  // Size capacity - 1 for a read that counts its terminating zero: 5 characters and 0.
  edit->BindBuffer(buffer, 7);
  edit->CopyTextToBuffer();
  EXPECT_EQ(std::wstring(buffer), L"Hello");
  EXPECT_EQ(buffer[6], L'#');
}

TEST_F(DropDownTest, TextBoxLiesInsideTheTextArea) {
  auto* edit = addDropDown<CEditDropDown>({10, 10, 210, 33}, L"", nullptr);
  // Text area {10, 10, 187, 33}.
  EXPECT_EQ(edit->GetTextBox()->CopyRect(), (CRect{9, 11, 186, 32}));
}

}  // namespace
}  // namespace qv::ui_test
