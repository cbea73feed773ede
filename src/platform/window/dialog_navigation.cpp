// Copyright Quorvane. All rights reserved.
// The dialog keyboard: Tab, Enter and Escape.
#include <algorithm>

#include "platform/window/dialog.h"
#include "platform/window/focus.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace qv::platform {
namespace {

// By the control's own bits, so a dialog not yet shown has tab stops all the same.
bool isTabStop(WindowHandle window) {
  const auto style = static_cast<std::uint32_t>(getWindowLongPtr(window, GWL_STYLE));
  return (style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// The command Enter gives: the focused push button's, else the default button's.
int enterCommand(WindowHandle dialog, WindowHandle focus, std::intptr_t code) {
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) return getDlgCtrlID(focus);
  const auto defId = static_cast<std::uintptr_t>(sendMessage(dialog, DM_GETDEFID, 0, 0));
  return hiWord(defId) == DC_HASDEFID ? static_cast<int>(loWord(defId)) : IDOK;
}

void sendCommand(WindowHandle dialog, int id) {
  const WindowHandle control = getDlgItem(dialog, id);
  if (control != nullptr && !isWindowEnabled(control)) return;
  sendMessage(dialog, WM_COMMAND, makeWParam(static_cast<std::uint32_t>(id), BN_CLICKED),
              reinterpret_cast<std::intptr_t>(control));
}

// Handles the dialog keys of a key press; false leaves the key to its window.
bool dialogKey(WindowHandle dialog, const Message& message) {
  const std::intptr_t code =
      sendMessage(message.window, WM_GETDLGCODE, message.wParam, reinterpret_cast<std::intptr_t>(&message));
  if (code & DLGC_WANTALLKEYS) return false;
  switch (message.wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      const bool back = getKeyState(VK_SHIFT) < 0;
      if (const WindowHandle next = getNextDlgTabItem(dialog, getFocus(), back)) setFocus(next);
      return true;
    }
    case VK_RETURN: sendCommand(dialog, enterCommand(dialog, message.window, code)); return true;
    case VK_ESCAPE: sendCommand(dialog, IDCANCEL); return true;
    default: return false;
  }
}

}  // namespace

bool isDialogMessage(WindowHandle dialog, const Message& message) {
  if (!isWindow(dialog) || (message.window != dialog && !isChild(dialog, message.window))) return false;
  if (message.message == WM_KEYDOWN && dialogKey(dialog, message)) return true;
  translateMessage(message);
  dispatchMessage(message);
  return true;
}

WindowHandle getNextDlgTabItem(WindowHandle dialog, WindowHandle control, bool previous) {
  std::vector<WindowHandle> children = childWindows(dialog);
  if (previous) std::reverse(children.begin(), children.end());
  const auto start = std::find(children.begin(), children.end(), control);
  if (start == children.end()) {
    const auto first = std::find_if(children.begin(), children.end(), isTabStop);
    return first == children.end() ? nullptr : *first;
  }
  // Everything after the control, then everything before it, then the control itself.
  std::rotate(children.begin(), start + 1, children.end());
  const auto next = std::find_if(children.begin(), children.end(), isTabStop);
  return next == children.end() ? nullptr : *next;
}

}  // namespace qv::platform
