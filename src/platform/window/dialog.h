// Copyright Quorvane. All rights reserved.
// Dialogs from in-memory templates, their modal loop and the dialog keyboard.
//
// A dialog window is of the system's dialog class. Its procedure hands every message to
// the caller's dialog procedure first; when that answers non-zero the message counts as
// handled and the dialog window answers the DWLP_MSGRESULT word (WM_INITDIALOG: the
// answer itself). Otherwise the dialog's defaults apply: WM_CLOSE becomes the command
// IDCANCEL; DM_GETDEFID answers the first BS_DEFPUSHBUTTON child's id, or IDOK, with
// DC_HASDEFID in the high word; activation gives the focus back to the control that had
// it when the dialog was last deactivated (else to the first tab stop); the client area
// is erased in the face colour; the rest is the default window procedure's.
//
// Dialog units: a horizontal unit is a quarter and a vertical one an eighth of the dialog
// base units, fixed here at 8 x 16 pixels at 96 pixels per inch and scaled with the
// screen's pixels per inch (one font serves every dialog).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window/geometry.h"
#include "platform/window/message_loop.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

inline constexpr wchar_t kDialogClassName[] = L"#32770";

struct DialogItemTemplate {
  std::wstring className;  // a registered class: "BUTTON", "STATIC" or the caller's own
  std::wstring text;
  int id = 0;
  std::uint32_t style = 0;  // WS_CHILD is added
  std::uint32_t exStyle = 0;
  Rect rect;  // dialog units, in the dialog's client area
};

struct DialogTemplate {
  std::uint32_t style = 0;  // WS_VISIBLE shows the dialog once initialised; DS_CENTER centres it
  std::uint32_t exStyle = 0;
  // Dialog units: the client area's size, and without DS_CENTER its position in the
  // owner's client area (on the screen without owner).
  Rect rect;
  std::wstring title;
  std::vector<DialogItemTemplate> items;  // created in this order, which is the tab order
};

// Reads a template in the standard binary form (a DLGTEMPLATE header: style, extended
// style, item count, x, y, width, height as little-endian words, then the menu, class and
// title arrays and, with DS_SETFONT, the point size and face; then each DLGITEMTEMPLATE on
// a 4-byte boundary with its class and text arrays and its creation data). Classes given
// as ordinals are the system's ("BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR",
// "COMBOBOX"). None when the bytes end early, or when they name a menu or a dialog class
// of their own, which dialogs here do not have.
std::optional<DialogTemplate> parseDialogTemplate(std::span<const std::uint8_t> bytes);

using DialogProc = std::intptr_t (*)(WindowHandle dialog, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam);

// Dialog units to pixels.
Rect dialogUnitsToPixels(const Rect& units);

// Creates the dialog and its controls, then sends WM_INITDIALOG with wParam the first tab
// stop and lParam `param`; a non-zero answer gives that control the focus. Null when the
// dialog or any control cannot be made (the dialog is then destroyed again).
WindowHandle createDialogIndirectParam(const DialogTemplate& dialogTemplate, WindowHandle owner,
                                       DialogProc procedure, std::intptr_t param);

// Creates the dialog, shows it, disables the owner and runs a modal loop until the
// dialog is ended (endDialog) or destroyed; then enables and activates the owner again,
// destroys the dialog and answers the result given to endDialog. A dialog that went
// away without endDialog, or a loop that ran out of input (no display) answers IDCANCEL;
// a quit request ends the loop too and is posted again for the loop outside. -1 when the
// dialog could not be made. Loops nest: a dialog procedure may run another.
std::intptr_t dialogBoxIndirectParam(const DialogTemplate& dialogTemplate, WindowHandle owner,
                                     DialogProc procedure, std::intptr_t param);

// Ends the modal loop of the dialog with `result` and hides the dialog; a dialog without
// a modal loop is only hidden. False for a handle that names no window.
bool endDialog(WindowHandle dialog, std::intptr_t result);

// The dialog's defaults, for dialog windows whose procedure is replaced.
std::intptr_t defDlgProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam);

// The first child with the identifier, or null.
WindowHandle getDlgItem(WindowHandle dialog, int id);
int getDlgCtrlID(WindowHandle window);

// The dialog keyboard. For a message to the dialog or one of its controls: on a key down
// that the focus control does not want (WM_GETDLGCODE), Tab moves the focus to the next
// tab stop (Shift: the previous one), Enter sends the command of the focused push button
// or else of the default button (nothing when that button is disabled), Escape sends
// IDCANCEL; every other message is translated and dispatched. Answers whether the
// message was the dialog's (and so taken).
bool isDialogMessage(WindowHandle dialog, const Message& message);

// The next (or previous) WS_TABSTOP child, shown and enabled by its own style bits, after `control`, wrapping
// around; from the start (or the end) when `control` is not a child. `control` itself
// when no other qualifies; null when none does.
WindowHandle getNextDlgTabItem(WindowHandle dialog, WindowHandle control, bool previous);

}  // namespace qv::platform
