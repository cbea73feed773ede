// Copyright Quorvane. All rights reserved.
#include "ui/controls/context_menu.h"

#include <iterator>

#include "platform/window/focus.h"
#include "platform/window/window.h"
#include "ui/controls/generic_dialog.h"

namespace {

using namespace qv::platform;

struct KeyName {
  std::uint32_t key;
  const wchar_t* name;
};
// Names for keys whose code is no use as a character. KeyText searches this table first, so a code
// that is missing here falls through to its character: 112 would show as "p".
constexpr KeyName kKeyNames[] = {
    {8, L"Backspace"}, {9, L"Tab"},    {13, L"Enter"},   {27, L"Esc"},      {35, L"End"},
    {36, L"Home"},     {37, L"Left"},  {38, L"Up"},      {39, L"Right"},    {40, L"Down"},
    {46, L"Delete"},   {107, L"Num +"}, {109, L"Num -"}, {187, L"Plus"},    {189, L"Minus"},
};
constexpr std::uint32_t kNumpad0 = 96;
constexpr std::uint32_t kNumpad9 = 105;
// Return the chosen command instead of posting it, and notify nobody.
constexpr std::uint32_t kTrackFlags = TPM_RETURNCMD | TPM_NONOTIFY;

std::wstring KeyText(std::uint32_t key) {
  for (const KeyName& k : kKeyNames) {
    if (k.key == key) return k.name;
  }
  // Maps the numpad digits by their distance from 96: 101 gives L'0' + 5, so "Num 5".
  if (key >= kNumpad0 && key <= kNumpad9) return L"Num " + std::wstring(1, static_cast<wchar_t>(L'0' + key - kNumpad0));
  // Letter and digit keys have the code of their upper-case character, so 65 gives "A".
  return std::wstring(1, static_cast<wchar_t>(key));
}

}  // namespace

std::wstring ShortcutText(std::uint32_t modifiers, std::uint32_t key, const wchar_t* extra) {
  std::wstring text;
  // Modifiers count only together with a key: Ctrl and Shift with key 46 give "Ctrl+Shift+Delete",
  // with key 0 they add nothing.
  if (key != 0) {
    if (modifiers & kShortcutCtrl) text += L"Ctrl+";
    if (modifiers & kShortcutShift) text += L"Shift+";
    if (modifiers & kShortcutAlt) text += L"Alt+";
    text += KeyText(key);
  }
  if (extra) {
    if (key != 0) text += L", ";
    text += extra;
  }
  return text;
}

CContextMenu::CContextMenu() : _menu(createPopupMenu()) {}

CContextMenu::~CContextMenu() {
  // A menu given away by AddSubmenu has a null handle here, so it is not destroyed a second time.
  if (MenuHandle menu = LiveMenu()) destroyMenu(menu);
  _menu = nullptr;
}

MenuHandle CContextMenu::LiveMenu() const { return _menu && isMenu(_menu) ? _menu : nullptr; }

void CContextMenu::AddItem(const std::wstring& text, int commandId, std::uint32_t modifiers, std::uint32_t key,
                           const wchar_t* extra) {
  MenuHandle menu = LiveMenu();
  if (!menu) return;
  std::wstring itemText = text;
  if (key != 0 || extra) itemText += L'\t' + ShortcutText(modifiers, key, extra);
  appendMenu(menu, MF_STRING, static_cast<std::uintptr_t>(commandId), itemText);
}

void CContextMenu::AddSeparator() {
  if (MenuHandle menu = LiveMenu()) appendMenu(menu, MF_SEPARATOR, 0, L"");
}

// A menu cannot hold itself: that would leave it without a handle and the native menu
// inside its own item list.
void CContextMenu::AddSubmenu(const std::wstring& text, CContextMenu& other) {
  if (!other._menu || &other == this) return;
  if (MenuHandle menu = LiveMenu()) appendMenu(menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(other._menu), text);
  // Destroying a native menu destroys its submenus too, so the handle must have one owner. The
  // other object ignores additions until Reset gives it a new menu.
  other._menu = nullptr;
}

void CContextMenu::Reset() {
  if (MenuHandle menu = LiveMenu()) destroyMenu(menu);
  _menu = createPopupMenu();
}

int CContextMenu::GetItemCount() {
  MenuHandle menu = LiveMenu();
  return menu ? getMenuItemCount(menu) : 0;
}

int CContextMenu::GetItemId(int position) {
  MenuHandle menu = LiveMenu();
  return menu ? static_cast<int>(getMenuItemID(menu, position)) : 0;
}

void CContextMenu::CheckItem(int commandId, bool checked) {
  if (MenuHandle menu = LiveMenu())
    checkMenuItem(menu, static_cast<std::uint32_t>(commandId), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void CContextMenu::EnableItem(int commandId, bool enabled) {
  if (MenuHandle menu = LiveMenu())
    enableMenuItem(menu, static_cast<std::uint32_t>(commandId), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CContextMenu::SetItemText(int commandId, const std::wstring& text) {
  if (MenuHandle menu = LiveMenu()) setMenuItemText(menu, static_cast<std::uint32_t>(commandId), MF_BYCOMMAND, text);
}

int CContextMenu::Track(CGenericControl* control, const CPoint& point) {
  MenuHandle menu = LiveMenu();
  if (!menu || !control) return 0;
  const Point screen = clientToScreen(control->GetWindowHandle(), {point.x, point.y});
  const WindowHandle owner = control->GetDialogWindow();
  const auto chosen = trackPopupMenuEx(menu, kTrackFlags, screen.x, screen.y, owner);
  // Once the menu has closed, no capture may remain on the window or in the dialog: the window
  // procedure prefers the capture control to the one under the cursor and would go on choosing it.
  if (owner && getCapture() == owner) releaseCapture();
  if (CGenericDialog* dialog = control->GetDialog()) dialog->SetCaptureControl(nullptr);
  return static_cast<int>(chosen);
}

CContextMenuProvider::~CContextMenuProvider() { delete _menu; }

CContextMenu* CContextMenuProvider::GetMenu() {
  if (!_menu) {
    // Stored before BuildMenu runs, so a GetMenu call from inside BuildMenu gets this menu instead
    // of building again.
    _menu = new CContextMenu();
    BuildMenu(*_menu);
  }
  return _menu;
}

void CContextMenuProvider::Release() {
  // The test reads the count before the decrement: with two references the first call leaves 1 and
  // the second deletes the provider, which must not be touched afterwards.
  if (_references-- == 1) delete this;
}

void ShowControlContextMenu(CGenericControl& control, CContextMenu* menu, const CPoint& point) {
  if (!menu) return;
  const int count = menu->GetItemCount();
  for (int position = 0; position < count; ++position) {
    const int id = menu->GetItemId(position);
    menu->EnableItem(id, control.IsMenuItemEnabled(id));
    menu->CheckItem(id, control.IsMenuItemChecked(id));
    // A null text keeps the item's present one; a new text replaces the shortcut part as well.
    if (const wchar_t* text = control.GetMenuItemText(id)) menu->SetItemText(id, text);
  }
  CPoint argument = point;
  const int chosen = menu->Track(&control, point);
  // OnAction gets a pointer to a local copy of the point, valid only during the call. It must
  // leave the control alive, which is repainted and focused afterwards.
  control.OnAction(&control, &argument, chosen);
  control.Invalidate(true, false);
  control.SetFocus();
}
