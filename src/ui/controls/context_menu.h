// Copyright Quorvane. All rights reserved.
// Pop-up context menus of controls: a thin owner of a native pop-up menu, the provider
// that builds a control's menu on first use, and showing the menu for a control.
//
// Item texts may carry a shortcut description after a tab: the modifiers ("Ctrl+",
// "Shift+", "Alt+", in that order), the key's name, and an extra text after ", ".
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/menu.h"
#include "ui/draw/geometry.h"

class CGenericControl;

// Modifier bits of a shortcut.
enum ShortcutModifier : std::uint32_t {
  kShortcutAlt = 1,
  kShortcutCtrl = 2,
  kShortcutShift = 4,
};

// The shortcut part of an item text, without the tab: modifiers and key name when `key`
// is not 0, then the extra text when there is one.
std::wstring ShortcutText(std::uint32_t modifiers, std::uint32_t key, const wchar_t* extra);

class CContextMenu {
 public:
  CContextMenu();
  virtual ~CContextMenu();
  CContextMenu(const CContextMenu&) = delete;
  CContextMenu& operator=(const CContextMenu&) = delete;

  // `key` 0 and `extra` null: a plain item.
  virtual void AddItem(const std::wstring& text, int commandId, std::uint32_t modifiers, std::uint32_t key,
                       const wchar_t* extra);
  virtual void AddSeparator();
  // Takes the other menu's native menu over as a submenu; the other menu is left empty.
  virtual void AddSubmenu(const std::wstring& text, CContextMenu& other);
  virtual void Reset();
  virtual int GetItemCount();
  virtual int GetItemId(int position);
  virtual void CheckItem(int commandId, bool checked);
  virtual void EnableItem(int commandId, bool enabled);
  virtual void SetItemText(int commandId, const std::wstring& text);

  // Shows the menu at `point` (pixels, the client coordinates of the control's window)
  // owned by the control's dialog window and answers the chosen command, 0 when dismissed.
  int Track(CGenericControl* control, const CPoint& point);

  qv::platform::MenuHandle GetHandle() const { return _menu; }

 private:
  // The handle while it still names a menu.
  qv::platform::MenuHandle LiveMenu() const;

  qv::platform::MenuHandle _menu = nullptr;
};

// Makes a control's menu on first use. Reference-counted: whoever attaches it to a control
// counts one reference for that control, which releases it when destroyed or replaced.
class CContextMenuProvider {
 public:
  CContextMenuProvider() = default;
  virtual ~CContextMenuProvider();
  CContextMenuProvider(const CContextMenuProvider&) = delete;
  CContextMenuProvider& operator=(const CContextMenuProvider&) = delete;

  virtual void BuildMenu(CContextMenu& menu) = 0;

  CContextMenu* GetMenu();
  void AddRef() { ++_references; }
  // Deletes the provider with its menu when this was the last reference.
  void Release();
  int GetReferenceCount() const { return _references; }

 private:
  CContextMenu* _menu = nullptr;
  std::int32_t _references = 0;
};

// What a right-click on a control does with its menu: every item's enabled state, check
// mark and text come from the control's queries, the menu is tracked at `point` (as for
// Track), the chosen command (0 when none) goes to the control's OnAction with the point
// as argument, and the control repaints and takes the focus.
void ShowControlContextMenu(CGenericControl& control, CContextMenu* menu, const CPoint& point);
