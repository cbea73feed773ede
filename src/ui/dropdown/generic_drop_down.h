// Copyright Quorvane. All rights reserved.
// The drop-down: a container that shows an optional caption at its left, a text area and a
// square arrow button at its right end, and opens a popup list below itself, or above when
// there is more room there and the list does not fit below.
//
// The popup is a modeless dialog without a title that holds one tree control in list use;
// it is made the first time the drop-down creates its children and lives as long as the
// drop-down. The arrow button and the caption lie in the drop-down's parent, beside it: the
// drop-down places them itself. The arrow button is the focusable part and hands its mouse
// and key events to the drop-down. A click on the drop-down while its popup is open takes
// the active state from the popup, which closes it; the same click must not open it again.
// Placement works in device pixels on the screen. Everything runs on the thread that shows
// the dialogs.
#pragma once

#include <cstdint>

#include "ui/buttons/push_button.h"
#include "ui/controls/generic_container.h"
#include "ui/dialogs/toolkit_dialog.h"
#include "ui/tree/tree_control.h"

class CFilterLabel;
class CFilterParamGroup;
class CGenericDropDown;

// What placing a popup needs to know, device pixels on the screen.
struct PopupPlacementInput {
  CRect anchor;    // the drop-down
  CRect workArea;  // of the monitor that holds the owner dialog
  CRect current;   // the popup's window as it is
  std::int32_t popupWidth = 0;        // 0: the anchor's width
  std::int32_t popupMaxHeight = 0;    // 0: no bound
  std::int32_t hExtra = 0;            // the list's margins across
  std::int32_t vExtra = 0;            // the list's margins down
};

// The room the list has: its width before any scroll bar and the height it may take.
struct PopupRoom {
  std::int32_t width0 = 0;
  std::int32_t heightAvail = 0;
  std::int32_t spaceAbove = 0;
  std::int32_t spaceBelow = 0;
};

PopupRoom ComputePopupRoom(const PopupPlacementInput& in);
// The popup's window for a list `width` wide whose content is `contentHeight` tall (both
// pixels, margins not included). It opens upwards, its bottom at the anchor's top, only
// when it does not fit below and there is more room above; its left edge stays inside the
// work area's right edge. Without `reposition` the window keeps its place; without
// `alignLeft` an open popup keeps its left edge unless that would cross the right edge.
CRect PlacePopupRect(const PopupPlacementInput& in, const PopupRoom& room, std::int32_t width,
                     std::int32_t contentHeight, bool reposition, bool alignLeft);

// The list of the popup: selection changes go to the drop-down, a click on a row closes
// the popup, and expanding a row makes the popup follow the new size.
class CGenericDropDownTreeControl : public CTreeControl {
 public:
  explicit CGenericDropDownTreeControl(CGenericControl* parent) : CTreeControl(parent, L" ", true) {}
  void OnSelectionChanged(bool final) override;
  void OnExpansionChanged() override;

  CGenericDropDown* owner = nullptr;
};

class CGenericDropDownDlg : public CToolkitDialog {
 public:
  static constexpr int kInitialWidth = 400;
  static constexpr int kInitialHeight = 370;

  CGenericDropDownDlg() : CToolkitDialog(nullptr) {}

  void BuildContents() override;
  void CreateChildren(bool runHook) override;
  void OnResize(int width, int height) override;
  ColorWord GetBackgroundColor(ControlDraw& draw) override { return draw.GetListBackgroundColor(); }
  bool OnKeyDown(std::uint32_t key) override;
  // Losing the active state closes the popup, unless it is being kept open.
  void OnActiveChanged(bool active) override;

  // While set, losing the active state leaves the popup open (the owner takes the active
  // state back on purpose while the user types).
  bool keepOpen = false;
  CGenericDropDownTreeControl* listTree = nullptr;
  CGenericDropDown* ownerDropDown = nullptr;

 private:
  void LayoutContent();
};

// A button that is part of a drop-down: placed by it (SetRect does nothing), a tab stop,
// and handing its mouse and key events on to the drop-down after its own handling.
class CDropDownPartButton : public CPushButton {
 public:
  CDropDownPartButton(CGenericControl* parent, const wchar_t* text, CGenericControl* target)
      : CPushButton(parent, text), _target(target) {}

  void SetRect(const CRect&) override {}
  bool IsTabStop() const override { return true; }
  void OnLButtonDown(const CPoint& point) override;
  void OnLButtonUp(const CPoint& point) override;
  void OnMouseWheel(const CPoint& point, int notches) override;
  void OnClick(const CPoint& point) override;
  bool OnKeyDown(std::uint32_t key) override;
  bool OnKeyUp(std::uint32_t key) override;

 private:
  CGenericControl* _target;
};

class CMenuButton : public CDropDownPartButton {
 public:
  static constexpr std::int64_t kArrowImage = 10007;
  static constexpr std::int64_t kDisabledArrowImage = 20007;

  CMenuButton(CGenericControl* parent, const wchar_t* text, CGenericDropDown* dropDown);

  void Paint(ControlDraw& draw) override;

 private:
  CGenericDropDown* _dropDown;
};

class CGenericDropDown : public CGenericContainer {
 public:
  static constexpr std::int32_t kScrollBarAllowance = 17;
  static constexpr std::int32_t kDefaultCaptionWidth = 85;
  static constexpr std::int32_t kDefaultPopupMaxHeight = 2000;

  // The arrow button and, for a non-empty caption, the caption label go into `parent`.
  // Without `ownerDialog` the popup belongs to the parent's dialog.
  CGenericDropDown(CGenericControl* parent, const wchar_t* captionText, CGenericDialog* ownerDialog);
  ~CGenericDropDown() override;

  void SetRect(const CRect& rect) override;
  void CreateChildren(bool runHook) override;
  void OnWindowCreated() override;
  void Show(bool show) override;
  void Enable(bool enable) override;
  bool GetHoverFlag() const override;
  void OnLButtonUp(const CPoint&) override { suppressNextOpen = false; }
  void OnMouseWheel(const CPoint& point, int notches) override;
  void OnClick(const CPoint& point) override;
  bool OnKeyDown(std::uint32_t key) override;
  bool OnKeyUp(std::uint32_t key) override;

  virtual void OnPopupContentCreated(CFilterParamGroup*) {}
  // Fills the list; runs at the end of the child creation.
  virtual void UpdateList() {}
  virtual void ShowPopup(bool show);
  virtual void PlacePopup(bool reposition, bool alignLeft);
  // The list selection changed: `final` for a click on a row, not for keys and the wheel.
  virtual void OnItemChosen(TreeItem*, bool /*final*/) {}
  // The rectangle without the arrow button.
  virtual CRect GetTextRect() const;

  std::int32_t GetCaptionWidth() const { return _captionWidth; }
  // Lays the current rectangle out again with the new width.
  void SetCaptionWidth(std::int32_t width);
  std::int32_t GetPopupWidth() const { return _popupWidth; }
  void SetPopupWidth(std::int32_t width) { _popupWidth = width; }
  std::int32_t GetPopupMaxHeight() const { return _popupMaxHeight; }
  void SetPopupMaxHeight(std::int32_t height) { _popupMaxHeight = height; }
  bool IsClosed() const { return _closed; }
  CGenericDropDownDlg& GetPopup() { return _popup; }
  // Null until the children are created.
  CGenericDropDownTreeControl* GetList() const { return _popup.listTree; }
  CMenuButton* GetMenuButton() const { return _menuButton; }
  CFilterLabel* GetCaptionLabel() const { return _captionLabel; }
  CGenericDialog* GetOwnerDialog() const { return _ownerDialog; }

  bool suppressNextOpen = false;

 protected:
  // Moves the list selection; the list notifies as not final.
  void MoveListSelection(std::int32_t direction);

 private:
  CGenericDropDownDlg _popup;
  std::int32_t _popupWidth = 0;
  std::int32_t _popupMaxHeight = kDefaultPopupMaxHeight;
  CMenuButton* _menuButton;
  CFilterLabel* _captionLabel = nullptr;
  std::int32_t _captionWidth = kDefaultCaptionWidth;
  CGenericDialog* _ownerDialog;
  bool _closed = true;
  bool _closing = false;
  bool _popupCreated = false;
};

class CComboDropDown;

// The face over a combo's text area that shows the chosen row, or the placeholder.
class CSelectionButton : public CDropDownPartButton {
 public:
  CSelectionButton(CGenericControl* parent, const wchar_t* text, CComboDropDown* combo);

  void Paint(ControlDraw& draw) override;

  std::wstring GetPlaceholder() const { return _placeholder; }
  std::wstring& PlaceholderRef() { return _placeholder; }
  void SetPlaceholder(std::wstring text) { _placeholder = std::move(text); }

 private:
  std::wstring _placeholder;
};

class CComboDropDown : public CGenericDropDown {
 public:
  CComboDropDown(CGenericControl* parent, const wchar_t* captionText, CGenericDialog* ownerDialog);

  void SetRect(const CRect& rect) override;
  void OnWindowCreated() override;
  void Show(bool show) override;
  void Enable(bool enable) override;
  bool GetHoverFlag() const override;
  void SetFocus() override;
  // Two spaces and the selected row's text, or the placeholder when none is selected.
  void OnItemChosen(TreeItem* item, bool final) override;

  CSelectionButton* GetSelectionButton() const { return _selectionButton; }

 private:
  CSelectionButton* _selectionButton;
};

// Whether a PNG image of that id can be drawn; the glyph stands in when not.
bool HasImageResource(std::int64_t id);
