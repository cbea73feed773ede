// Copyright Quorvane. All rights reserved.
// The editable drop-down: a text box over the text area whose typing filters the list to
// the rows that start with the typed text, ignoring case (type-ahead).
//
// While a filter is active the list shows only the matching rows and the full list is kept
// aside; every key release in the box restores it and filters again, and closing the
// popup always restores it. The popup stays open while the user types: the box's dialog
// takes the active state back without the popup treating that as leaving it.
#pragma once

#include <string>
#include <vector>

#include "ui/dropdown/generic_drop_down.h"
#include "ui/labels/text_box.h"

class CEditDropDown;

// Whether `text` starts with `typed`, compared character by character in lower case.
bool MatchesTypedPrefix(const std::wstring& text, const std::wstring& typed);

class CEditDropDownTextBox : public CTextBox {
 public:
  CEditDropDownTextBox(CGenericControl* parent, const wchar_t* text, CEditDropDown* owner)
      : CTextBox(parent, text), _owner(owner) {}

  // Placed by its drop-down.
  void SetRect(const CRect&) override {}
  bool OnKeyDown(std::uint32_t key) override;
  // Every release filters the list again.
  bool OnKeyUp(std::uint32_t key) override;
  // Leaving the box closes the popup.
  void OnFocusChanged(bool focused) override;

 private:
  CEditDropDown* _owner;
};

class CEditDropDown : public CGenericDropDown {
 public:
  // Characters of the box that the filter reads.
  static constexpr int kMaxFilterLength = 128;

  CEditDropDown(CGenericControl* parent, const wchar_t* captionText, CGenericDialog* ownerDialog);

  void SetRect(const CRect& rect) override;
  void SetText(const wchar_t* text) override;
  const std::wstring& GetText() const override;
  void SetFocus() override;
  void OnWindowCreated() override;
  void Show(bool show) override;
  void Enable(bool enable) override;
  // Closing restores the full list.
  void ShowPopup(bool show) override;
  // The box shows the chosen row; a final choice clears the list's selection.
  void OnItemChosen(TreeItem* item, bool final) override;

  TreeItem* AddItem(const std::wstring& text);
  // Empty outside [0, count).
  std::wstring GetItemText(int index) const;
  int GetItemCount() const;
  void ClearItems();
  // Ascending by 16-bit code units (case-sensitive, equal texts keep their order); the
  // rows' data become 0.
  void SortItems();
  void ShowPopupFiltered(bool show, bool filter);
  // Caller-owned; CopyTextToBuffer fills it.
  void BindBuffer(wchar_t* buffer, int capacity);
  void CopyTextToBuffer();
  void FilterList();
  void RestoreList();

  // The key release of the box: filter, open or close, keep typing in the box.
  void TypeAhead();
  CEditDropDownTextBox* GetTextBox() const { return _textBox; }
  bool IsFilterActive() const { return _filterActive; }

  bool suppressTextUpdate = false;

 private:
  // The box's text as the user sees it, at most kMaxFilterLength characters.
  std::wstring TypedText() const;
  void ClearListRows();
  // After the filter ran: keep it when a row is left, otherwise show every row again.
  void SettleFilter();

  CEditDropDownTextBox* _textBox;
  wchar_t* _boundBuffer = nullptr;
  int _boundCapacity = 0;
  bool _filterActive = false;
  std::vector<std::wstring> _fullList;
};
