// Copyright Quorvane. All rights reserved.
// The editable drop-down and its text box: type-ahead filtering of the list.
#include "ui/dropdown/edit_drop_down.h"

#include <algorithm>
#include <clocale>
#include <cwctype>

#include <locale.h>
#include <wctype.h>

#include "platform/window/focus.h"
#include "platform/window/messages.h"
#include "util/utf16.h"

namespace pf = qv::platform;

namespace {

// Lower case by the Unicode tables rather than the process's locale, which is "C" unless
// the host set another and would leave every letter beyond ASCII as it is.
std::wstring Lowered(std::wstring text) {
  // Created on the first call and kept for the life of the process. newlocale gives null where
  // C.UTF-8 is not installed, and the loop then falls back to the process's locale.
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  for (wchar_t& c : text) {
    const wint_t w = static_cast<wint_t>(c);
    c = static_cast<wchar_t>(unicode ? towlower_l(w, unicode) : std::towlower(w));
  }
  return text;
}

}  // namespace

// Lowering goes character by character, so lengths do not change and the size test holds for the
// lowered texts. "Arial" matches "ar"; "ar" does not match "arial", being shorter. An empty
// `typed` matches every text.
bool MatchesTypedPrefix(const std::wstring& text, const std::wstring& typed) {
  const std::wstring lowered = Lowered(text);
  const std::wstring wanted = Lowered(typed);
  return lowered.size() >= wanted.size() && lowered.compare(0, wanted.size(), wanted) == 0;
}

// ---- text box ----

bool CEditDropDownTextBox::OnKeyDown(std::uint32_t key) {
  CGenericDropDownTreeControl* list = _owner->GetList();
  const bool open = !_owner->IsClosed();
  switch (key) {
    case pf::VK_RETURN:
      if (!open) return false;
      // The choice is taken before the popup closes, because closing an active filter removes and
      // rebuilds the rows, and the selected row would be gone. With no selection OnItemChosen gets
      // null and the typed text stays.
      _owner->OnItemChosen(list ? list->GetSelection() : nullptr, true);
      _owner->ShowPopup(false);
      return true;
    case pf::VK_ESCAPE:
      if (!open) return false;
      _owner->ShowPopup(false);
      return true;
    case pf::VK_UP:
      if (open && list) list->MoveSelection(kMovePrevious, false, false);
      return true;
    case pf::VK_DOWN:
      if (open && list) {
        list->MoveSelection(kMoveNext, false, false);
      } else if (!open) {
        _owner->ShowPopup(true);
      }
      return true;
    default: return false;
  }
}

bool CEditDropDownTextBox::OnKeyUp(std::uint32_t key) {
  // The drop-down's handler clears suppressNextOpen; its result is ignored because the box reports
  // every release as handled.
  _owner->OnKeyUp(key);
  _owner->TypeAhead();
  return true;
}

void CEditDropDownTextBox::OnFocusChanged(bool focused) {
  if (!focused) _owner->ShowPopup(false);
}

// ---- drop-down ----

CEditDropDown::CEditDropDown(CGenericControl* parent, const wchar_t* captionText, CGenericDialog* ownerDialog)
    : CGenericDropDown(parent, captionText, ownerDialog), _textBox(new CEditDropDownTextBox(parent, L"", this)) {
  _textBox->SetMultiLine(false);
  // A refused box is deleted and the pointer nulled, so the methods that use the box test it
  // first. Once Add accepts it, nothing here deletes it.
  if (!parent || !parent->Add(_textBox)) {
    delete _textBox;
    _textBox = nullptr;
  }
}

void CEditDropDown::SetRect(const CRect& rect) {
  // The base goes first because GetTextRect works from the rectangle it stores. A stored {10, 20,
  // 130, 40} gives a text area up to 110 and a box of {9, 21, 109, 39}. The call names CTextBox
  // because the box's own SetRect does nothing.
  CGenericDropDown::SetRect(rect);
  if (!_textBox) return;
  const CRect t = GetTextRect();
  _textBox->CTextBox::SetRect({t.left - 1, t.top + 1, t.right - 1, t.bottom - 1});
}

void CEditDropDown::SetText(const wchar_t* text) {
  if (_textBox) _textBox->SetText(text);
}

const std::wstring& CEditDropDown::GetText() const {
  return _textBox ? _textBox->GetText() : CGenericDropDown::GetText();
}

void CEditDropDown::SetFocus() {
  if (_textBox) _textBox->SetFocus();
}

void CEditDropDown::OnWindowCreated() {
  CGenericDropDown::OnWindowCreated();
  if (_textBox) _textBox->OnWindowCreated();
}

void CEditDropDown::Show(bool show) {
  CGenericDropDown::Show(show);
  if (_textBox) _textBox->Show(show);
}

void CEditDropDown::Enable(bool enable) {
  CGenericDropDown::Enable(enable);
  if (_textBox) _textBox->Enable(enable);
}

void CEditDropDown::ShowPopup(bool show) {
  CGenericDropDown::ShowPopup(show);
  // RestoreList runs only under an active filter: otherwise _fullList is empty and restoring from
  // it would wipe the list.
  if (!show && _filterActive) {
    RestoreList();
    _filterActive = false;
  }
}

void CEditDropDown::OnItemChosen(TreeItem* item, bool final) {
  if (!item || suppressTextUpdate || !_textBox) return;
  _textBox->SetText(item->GetText().c_str());
  if (final && GetList()) GetList()->SetSelection(nullptr, true, false);
}

// Filtering, restoring and sorting all rebuild the rows through here from their texts alone, so a
// TreeItem pointer must not be kept across them.
TreeItem* CEditDropDown::AddItem(const std::wstring& text) {
  CGenericDropDownTreeControl* list = GetList();
  return list ? list->GetRoot().AddChild(text.c_str(), 0) : nullptr;
}

std::wstring CEditDropDown::GetItemText(int index) const {
  const CGenericDropDownTreeControl* list = GetList();
  const TreeItem* item = list ? const_cast<CGenericDropDownTreeControl*>(list)->GetRoot().GetChild(index) : nullptr;
  return item ? item->GetText() : std::wstring();
}

// Counts the rows now in the list, so under an active filter only the matching ones.
int CEditDropDown::GetItemCount() const {
  CGenericDropDownTreeControl* list = GetList();
  return list ? list->GetRoot().GetChildCount() : 0;
}

void CEditDropDown::ClearListRows() {
  CGenericDropDownTreeControl* list = GetList();
  if (!list) return;
  list->GetRoot().ClearChildren();
}

void CEditDropDown::ClearItems() {
  // The selection is dropped first so that it does not refer to a row about to be removed.
  if (CGenericDropDownTreeControl* list = GetList()) list->SetSelection(nullptr, false, false);
  ClearListRows();
}

void CEditDropDown::SortItems() {
  std::vector<std::wstring> texts;
  for (int i = 0; i < GetItemCount(); ++i) texts.push_back(GetItemText(i));
  // wchar_t is 32 bits here: compare as the 16-bit code units the texts are stored as
  // elsewhere, so a character beyond the basic plane sorts by its high surrogate.
  std::stable_sort(texts.begin(), texts.end(), [](const std::wstring& a, const std::wstring& b) {
    const std::u16string ua = qv::util::toUtf16(a);
    const std::u16string ub = qv::util::toUtf16(b);
    // For example U+1F600 becomes D83D DE00 and sorts before U+FF21, although its code point is
    // larger.
    return ua < ub;
  });
  ClearItems();
  for (const std::wstring& text : texts) AddItem(text);
}

void CEditDropDown::ShowPopupFiltered(bool show, bool filter) {
  if (show && filter) {
    // FilterList appends the present rows to _fullList, so an earlier filter must be undone first;
    // otherwise its leftover rows would be taken for the full list.
    if (_filterActive) RestoreList();
    FilterList();
    SettleFilter();
    // Opens only when a row matched. The base version is called because with no match SettleFilter
    // has already restored the list.
    CGenericDropDown::ShowPopup(_filterActive);
    return;
  }
  CGenericDropDown::ShowPopup(show);
  if (!show && _filterActive) {
    RestoreList();
    _filterActive = false;
  }
}

void CEditDropDown::SettleFilter() {
  if (GetItemCount() == 0) {
    RestoreList();
    _filterActive = false;
  } else {
    _filterActive = true;
  }
}

// Only the pointer is kept, so the buffer must outlive its use here; binding null turns
// CopyTextToBuffer off.
void CEditDropDown::BindBuffer(wchar_t* buffer, int capacity) {
  _boundBuffer = buffer;
  _boundCapacity = capacity;
}

void CEditDropDown::CopyTextToBuffer() {
  if (!_boundBuffer || _boundCapacity == 0 || !_textBox) return;
  _textBox->ReadText(_boundBuffer, _boundCapacity - 1);
}

std::wstring CEditDropDown::TypedText() const {
  if (!_textBox) return {};
  if (!_textBox->HasWindow()) return _textBox->GetText().substr(0, kMaxFilterLength);
  wchar_t buffer[kMaxFilterLength + 1] = {};
  _textBox->ReadText(buffer, kMaxFilterLength + 1);
  return buffer;
}

void CEditDropDown::FilterList() {
  // The texts are copied before the rows are cleared. With Arial, Arial Black and Courier and "ar"
  // typed, _fullList holds three texts and the list two. _fullList must be empty on entry.
  for (int i = 0; i < GetItemCount(); ++i) _fullList.push_back(GetItemText(i));
  if (CGenericDropDownTreeControl* list = GetList()) {
    list->SetSelection(nullptr, true, false);
    list->SetSelection(nullptr, false, false);
  }
  ClearListRows();
  const std::wstring typed = TypedText();
  for (const std::wstring& text : _fullList) {
    if (MatchesTypedPrefix(text, typed)) AddItem(text);
  }
}

void CEditDropDown::RestoreList() {
  if (CGenericDropDownTreeControl* list = GetList()) {
    list->SetSelection(nullptr, true, false);
    list->SetSelection(nullptr, false, false);
  }
  ClearListRows();
  const std::vector<std::wstring> texts = std::move(_fullList);
  // A moved-from vector has no guaranteed content, and the next FilterList needs it empty.
  // _filterActive is left to the caller.
  _fullList.clear();
  for (const std::wstring& text : texts) AddItem(text);
}

void CEditDropDown::TypeAhead() {
  if (_filterActive) RestoreList();
  FilterList();
  SettleFilter();
  CGenericDropDown::ShowPopup(_filterActive);
  // The box's dialog takes the active state back so the typing goes on in the box; the
  // popup must not close on losing it.
  CGenericDropDownDlg& popup = GetPopup();
  // Opening the popup gives its list the focus, hence the return to the box's dialog. The flag
  // makes CGenericDropDownDlg::OnActiveChanged ignore the loss, and covers this one call so that
  // leaving the popup later still closes it.
  popup.keepOpen = true;
  if (GetOwnerDialog() && GetOwnerDialog()->GetDialogWindow()) pf::setActiveWindow(GetOwnerDialog()->GetDialogWindow());
  popup.keepOpen = false;
}
