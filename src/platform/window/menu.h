// Copyright Quorvane. All rights reserved.
// Pop-up menus: items with command ids, texts, check marks and greyed states, nested
// submenus, and tracking a menu for the user's choice.
//
// Menus belong to the calling thread and their handles, like window handles, are tokens
// that no later menu reuses. "By command" operations (MF_BYCOMMAND, the default) look
// through submenus too. While a menu is tracked it shows as a pop-up window of the
// system's menu class and takes the input (see input.h): Down and Up move between the
// enabled items, Right or Enter opens a submenu and Left goes back out of it, Enter
// chooses, Escape (outside a submenu) or a press outside the menu dismisses it, and a
// press and release on an enabled item chooses that item. A tracking loop that runs out
// of input (no display) dismisses the menu.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window_handle.h"

namespace qv::platform {

struct Menu;
using MenuHandle = Menu*;

inline constexpr std::uint32_t MF_STRING = 0x0;
inline constexpr std::uint32_t MF_ENABLED = 0x0;
inline constexpr std::uint32_t MF_UNCHECKED = 0x0;
inline constexpr std::uint32_t MF_BYCOMMAND = 0x0;
inline constexpr std::uint32_t MF_GRAYED = 0x1;
inline constexpr std::uint32_t MF_DISABLED = 0x2;
inline constexpr std::uint32_t MF_CHECKED = 0x8;
inline constexpr std::uint32_t MF_POPUP = 0x10;
inline constexpr std::uint32_t MF_BYPOSITION = 0x400;
inline constexpr std::uint32_t MF_SEPARATOR = 0x800;
inline constexpr std::uint32_t TPM_NONOTIFY = 0x80;
inline constexpr std::uint32_t TPM_RETURNCMD = 0x100;
inline constexpr std::uint32_t kNoMenuItem = 0xFFFFFFFF;
inline constexpr wchar_t kMenuClassName[] = L"#32768";

MenuHandle createPopupMenu();
// Destroys the menu with the submenus it holds.
bool destroyMenu(MenuHandle menu);
bool isMenu(MenuHandle menu);

// Appends an item: a text with a command id, a separator (MF_SEPARATOR), or with MF_POPUP
// a submenu (its handle in `idOrSubmenu`), which the menu then holds. MF_GRAYED,
// MF_DISABLED and MF_CHECKED set the item's first state.
bool appendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t idOrSubmenu, const std::wstring& text);

// -1 for a handle that names no menu.
int getMenuItemCount(MenuHandle menu);
// The command id at the position; 0 for a separator; kNoMenuItem for a submenu or no item.
std::uint32_t getMenuItemID(MenuHandle menu, int position);
// Set the check mark or the enabled state (MF_ENABLED, MF_GRAYED, MF_DISABLED) of an item
// by command or by position, and answer its previous bits (MF_CHECKED; MF_GRAYED and
// MF_DISABLED); kNoMenuItem when there is no such item.
std::uint32_t checkMenuItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
std::uint32_t enableMenuItem(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
// The item's state bits (MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_POPUP, MF_SEPARATOR).
std::uint32_t getMenuState(MenuHandle menu, std::uint32_t item, std::uint32_t flags);
bool setMenuItemText(MenuHandle menu, std::uint32_t item, std::uint32_t flags, const std::wstring& text);
std::wstring getMenuItemText(MenuHandle menu, std::uint32_t item, std::uint32_t flags);

// Shows the menu with its top-left corner at the screen point and waits for the choice.
// With TPM_RETURNCMD answers the chosen command id (0 when dismissed); otherwise answers
// whether an item was chosen and, unless TPM_NONOTIFY, posts WM_COMMAND with the id to
// the owner. The owner must be a window.
std::uintptr_t trackPopupMenuEx(MenuHandle menu, std::uint32_t flags, int x, int y, WindowHandle owner);

}  // namespace qv::platform
