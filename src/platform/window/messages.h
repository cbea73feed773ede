// Copyright Quorvane. All rights reserved.
// The vocabulary of the window system: message numbers, window and control styles,
// virtual-key codes and the small records some messages point at. The numbers are the
// ones the Win32 interface publishes under the same names, so code written against that
// interface reads the same here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/geometry.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

// Messages.
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 0x0024;
// This system has no font handles, so a font travels as a pointer to a Font
// (platform/drawing/text.h). WM_SETFONT: wParam points at the font, which the window
// copies (the caller's may go away at once), or is null to go back to the system font
// (kControlFont, controls.h); lParam non-zero invalidates the whole window, so it is
// repainted in the new font. WM_GETFONT answers a pointer to the window's copy (a
// `const Font*`, valid while the window lives; a later WM_SETFONT changes what it
// holds), or 0 while the window uses the system font. The default procedure keeps the
// font for every window; the system's controls draw their text in it.
inline constexpr std::uint32_t WM_SETFONT = 0x0030;
inline constexpr std::uint32_t WM_GETFONT = 0x0031;
inline constexpr std::uint32_t WM_DRAWITEM = 0x002B;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_NCCREATE = 0x0081;
inline constexpr std::uint32_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint32_t WM_NCACTIVATE = 0x0086;
inline constexpr std::uint32_t WM_GETDLGCODE = 0x0087;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_SIZING = 0x0214;
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_MOUSELEAVE = 0x02A3;
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t DM_GETDEFID = WM_USER + 0;

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;
// Dialog styles.
inline constexpr std::uint32_t DS_MODALFRAME = 0x80;
inline constexpr std::uint32_t DS_CENTER = 0x800;
// Button and static styles.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1;
inline constexpr std::uint32_t BS_OWNERDRAW = 0xB;
inline constexpr std::uint32_t BS_TYPEMASK = 0xF;
inline constexpr std::uint32_t SS_CENTER = 0x1;
inline constexpr std::uint32_t SS_RIGHT = 0x2;
inline constexpr std::uint32_t SS_OWNERDRAW = 0xD;
inline constexpr std::uint32_t SS_TYPEMASK = 0x1F;
// Edit styles and messages.
inline constexpr std::uint32_t ES_MULTILINE = 0x4;
inline constexpr std::uint32_t ES_PASSWORD = 0x20;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x80;
inline constexpr std::uint32_t ES_READONLY = 0x800;
inline constexpr std::uint32_t ES_WANTRETURN = 0x1000;
inline constexpr std::uint32_t EM_SETREADONLY = 0x00CF;
// Progress bar messages.
inline constexpr std::uint32_t PBM_SETPOS = 0x0402;
inline constexpr std::uint32_t PBM_SETRANGE32 = 0x0406;
inline constexpr std::uint32_t PBM_GETPOS = 0x0408;

// Window words (getWindowLongPtr); the dialog words sit in a dialog window's extra bytes.
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GCL_STYLE = -26;
inline constexpr int DWLP_MSGRESULT = 0;
inline constexpr int DWLP_DLGPROC = 8;
inline constexpr int DWLP_USER = 16;

// Show commands and window-position flags.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr std::uint32_t SWP_NOSIZE = 0x1;
inline constexpr std::uint32_t SWP_NOMOVE = 0x2;
inline constexpr std::uint32_t SWP_NOZORDER = 0x4;
inline constexpr std::uint32_t SWP_NOREDRAW = 0x8;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x10;
inline constexpr std::uint32_t RDW_INVALIDATE = 0x1;
inline constexpr std::uint32_t RDW_ERASE = 0x4;
inline constexpr std::uint32_t RDW_UPDATENOW = 0x100;
inline constexpr std::uint32_t SIZE_RESTORED = 0;
inline constexpr std::uint32_t SIZE_MAXIMIZED = 2;

// The edge WM_SIZING drags (wParam), and the hit-test code of WM_SETCURSOR's lParam.
inline constexpr std::uint32_t WMSZ_BOTTOMRIGHT = 8;
inline constexpr std::uint32_t HTCLIENT = 1;

// Virtual keys.
inline constexpr std::uint32_t VK_LBUTTON = 0x01;
inline constexpr std::uint32_t VK_RBUTTON = 0x02;
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
inline constexpr std::uint32_t VK_MENU = 0x12;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_SPACE = 0x20;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
inline constexpr std::uint32_t VK_F10 = 0x79;

// Mouse message key flags, wheel unit and mouse tracking.
inline constexpr std::uint32_t MK_LBUTTON = 0x1;
inline constexpr std::uint32_t MK_RBUTTON = 0x2;
inline constexpr std::uint32_t MK_SHIFT = 0x4;
inline constexpr std::uint32_t MK_CONTROL = 0x8;
inline constexpr int WHEEL_DELTA = 120;
inline constexpr std::uint32_t TME_LEAVE = 0x2;
inline constexpr std::uint32_t TME_CANCEL = 0x80000000;
inline constexpr std::uint32_t HOVER_DEFAULT = 0xFFFFFFFF;

// Activation states (low word of WM_ACTIVATE's wParam).
inline constexpr std::uint32_t WA_INACTIVE = 0;
inline constexpr std::uint32_t WA_ACTIVE = 1;
inline constexpr std::uint32_t WA_CLICKACTIVE = 2;

// Command identifiers and notifications.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr std::uint32_t BN_CLICKED = 0;
inline constexpr std::uint32_t DC_HASDEFID = 0x534B;

// Answers to WM_GETDLGCODE.
inline constexpr std::intptr_t DLGC_WANTARROWS = 0x1;
inline constexpr std::intptr_t DLGC_WANTTAB = 0x2;
inline constexpr std::intptr_t DLGC_WANTALLKEYS = 0x4;
inline constexpr std::intptr_t DLGC_DEFPUSHBUTTON = 0x10;
inline constexpr std::intptr_t DLGC_UNDEFPUSHBUTTON = 0x20;
inline constexpr std::intptr_t DLGC_WANTCHARS = 0x80;
inline constexpr std::intptr_t DLGC_STATIC = 0x100;
inline constexpr std::intptr_t DLGC_BUTTON = 0x2000;

// Owner drawing.
inline constexpr std::uint32_t ODT_BUTTON = 4;
inline constexpr std::uint32_t ODT_STATIC = 5;
inline constexpr std::uint32_t ODA_DRAWENTIRE = 0x1;
inline constexpr std::uint32_t ODS_SELECTED = 0x1;
inline constexpr std::uint32_t ODS_DISABLED = 0x4;
inline constexpr std::uint32_t ODS_FOCUS = 0x10;

// Word packing of message parameters. Coordinates in lParam are signed 16-bit values.
inline constexpr std::uint32_t loWord(std::uintptr_t v) { return static_cast<std::uint16_t>(v); }
inline constexpr std::uint32_t hiWord(std::uintptr_t v) { return static_cast<std::uint16_t>(v >> 16); }
inline constexpr std::uintptr_t makeWParam(std::uint32_t low, std::uint32_t high) {
  return static_cast<std::uint16_t>(low) | (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(high)) << 16);
}
inline constexpr std::intptr_t makeLParam(int low, int high) {
  return static_cast<std::intptr_t>(static_cast<std::uint32_t>(makeWParam(static_cast<std::uint32_t>(low),
                                                                          static_cast<std::uint32_t>(high))));
}
inline constexpr Point pointFromLParam(std::intptr_t l) {
  return {static_cast<std::int16_t>(l & 0xFFFF), static_cast<std::int16_t>((l >> 16) & 0xFFFF)};
}
inline constexpr int wheelDelta(std::uintptr_t wParam) { return static_cast<std::int16_t>(hiWord(wParam)); }

class DeviceContext;

// What WM_NCCREATE and WM_CREATE point at with lParam.
struct CreateStruct {
  std::intptr_t createParams = 0;
  std::intptr_t id = 0;
  WindowHandle parent = nullptr;
  Rect rect;  // in the parent's client coordinates, or on the screen for a top-level window
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  const std::wstring* text = nullptr;
  const std::wstring* className = nullptr;
};

// What WM_GETMINMAXINFO points at: the sizes a window may take when it is sized, frame
// included. The procedure may change them before the window system applies them.
struct MinMaxInfo {
  Point reserved;
  Point maxSize;
  Point maxPosition;
  Point minTrackSize;
  Point maxTrackSize;
};

// The head of every WM_NOTIFY record: the window it comes from, its id and the code.
struct NotifyHeader {
  WindowHandle from = nullptr;
  std::uintptr_t id = 0;
  std::int32_t code = 0;
};

// What WM_DRAWITEM points at: an owner-drawn control asks its parent to paint it.
struct DrawItemStruct {
  std::uint32_t controlType = 0;
  std::uint32_t controlId = 0;
  std::uint32_t itemAction = 0;
  std::uint32_t itemState = 0;
  WindowHandle window = nullptr;
  DeviceContext* dc = nullptr;
  Rect rect;
};

}  // namespace qv::platform
