// Copyright Quorvane. All rights reserved.
// Windows: creation and destruction, the parent/child tree, window words and texts,
// showing, enabling, placement and coordinate mapping.
//
// A window belongs to the thread that created it; only that thread can reach it (to
// every other thread its handle names no window). A child window (WS_CHILD) lies in its
// parent's client area and moves with it; any other window is top-level and lies on the
// screen, and the window given as its parent is its owner. Siblings are kept in creation
// order, which is also their order from the top: the first created lies on top.
//
// Every call taking a handle checks it: a handle that names no window (never made, or
// destroyed) gives false, null, 0 or an empty rectangle, and nothing happens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/geometry.h"
#include "platform/window/window_class.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

// Creates a window of a registered class. `rect` is in the parent's client coordinates
// for a child window and on the screen otherwise. The procedure receives WM_NCCREATE and
// WM_CREATE (lParam a CreateStruct); an answer of 0 to the first or -1 to the second
// destroys the window again and answers null. Null also for an unknown class or a child
// without a valid parent.
WindowHandle createWindowEx(std::uint32_t exStyle, const std::wstring& className,
                            const std::wstring& text, std::uint32_t style, const Rect& rect,
                            WindowHandle parent, std::intptr_t id, std::intptr_t createParam);

// Destroys the window, the windows it owns and its children: focus, capture and
// activation leave them, their timers are killed, each receives WM_DESTROY (parents
// before children) and then WM_NCDESTROY.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);
// Whether `window` is a descendant of `parent` through child links.
bool isChild(WindowHandle parent, WindowHandle window);
// The parent of a child window, the owner of a top-level one.
WindowHandle getParent(WindowHandle window);
// The top-level window at the root of the window's child links (itself when top-level).
WindowHandle getRootWindow(WindowHandle window);
// The children, the top one first.
std::vector<WindowHandle> childWindows(WindowHandle window);
// The thread's top-level windows, the top one first.
std::vector<WindowHandle> topLevelWindows();

// Window words: GWLP_WNDPROC, GWLP_ID, GWL_STYLE, GWL_EXSTYLE, GWLP_USERDATA, and the
// class's extra words at non-negative byte offsets. Setting answers the previous value;
// replacing GWLP_WNDPROC is how a window is subclassed (the new procedure calls the
// answered one through callWindowProc). Unknown indexes answer 0 and change nothing.
std::intptr_t getWindowLongPtr(WindowHandle window, int index);
std::intptr_t setWindowLongPtr(WindowHandle window, int index, std::intptr_t value);
// Class words: GCL_STYLE, shared by every window of the class.
std::intptr_t getClassLongPtr(WindowHandle window, int index);
std::intptr_t setClassLongPtr(WindowHandle window, int index, std::intptr_t value);
std::wstring getClassName(WindowHandle window);

std::intptr_t callWindowProc(WindowProc procedure, WindowHandle window, std::uint32_t message,
                             std::uintptr_t wParam, std::intptr_t lParam);
// What a window does with the messages its procedure leaves alone.
std::intptr_t defWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam);

// Sends WM_SETTEXT, which the default procedure stores.
bool setWindowText(WindowHandle window, const std::wstring& text);
std::wstring getWindowText(WindowHandle window);

// SW_HIDE, SW_SHOW, SW_SHOWNORMAL, SW_SHOWNA, SW_SHOWNOACTIVATE, SW_SHOWMAXIMIZED,
// SW_RESTORE. Showing a top-level window activates it unless the command says not to.
// Answers whether the window was visible before.
bool showWindow(WindowHandle window, int command);
// Visible itself and every ancestor through child links.
bool isWindowVisible(WindowHandle window);
// Answers whether the window was disabled before. Disabling the focus window or one of
// its ancestors takes the focus away.
bool enableWindow(WindowHandle window, bool enable);
bool isWindowEnabled(WindowHandle window);
bool isZoomed(WindowHandle window);

// Moves and sizes the window (SWP_NOMOVE, SWP_NOSIZE; the z-order is not kept, so
// SWP_NOZORDER changes nothing). A new size of a window with a sizing frame (or of an
// overlapped one) is first bounded by the window's answer to WM_GETMINMAXINFO, whose
// record comes with the least size its frame needs and 32767 at most. WM_MOVE and
// WM_SIZE follow a change; the window is repainted unless SWP_NOREDRAW.
bool setWindowPos(WindowHandle window, int x, int y, int width, int height, std::uint32_t flags);
bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint);

// The window's rectangle on the screen, frame included.
Rect getWindowRect(WindowHandle window);
// The client area at the origin: (0, 0, width, height).
Rect getClientRect(WindowHandle window);
Point clientToScreen(WindowHandle window, Point point);
Point screenToClient(WindowHandle window, Point point);
// The deepest visible window whose rectangle holds the screen point: top-level windows
// from the top (except those with WS_EX_TRANSPARENT, which the mouse goes through), then
// down through visible, enabled children; null over no window.
WindowHandle windowFromPoint(Point screenPoint);

}  // namespace qv::platform
