// Copyright Quorvane. All rights reserved.
// Keyboard focus, activation and mouse capture of the calling thread.
//
// One top-level window is active; the focus window (which receives the keys) lies in
// it. Giving the focus to a window of another top-level window activates that one
// first. Activation sends WM_NCACTIVATE and WM_ACTIVATE (wParam WA_INACTIVE or WA_ACTIVE,
// lParam the other window) to the window that loses it and to the one that gains it;
// the default procedure of an activated window takes the focus unless it lies in it
// already. The focus change sends WM_KILLFOCUS (wParam the gaining window) and then
// WM_SETFOCUS (wParam the losing window). The capture window receives every mouse
// message wherever the mouse is; losing the capture sends it WM_CAPTURECHANGED.
// With only one thread showing windows, the active window is also the foreground one.
#pragma once

#include "platform/window/window_handle.h"

namespace qv::platform {

// Answers the window that had the focus. Null takes the focus away; a window that is
// no window or disabled does not get it (null answered, nothing changes).
WindowHandle setFocus(WindowHandle window);
WindowHandle getFocus();

// Activates the top-level window at the root of `window` (null: none). Answers the
// window that was active.
WindowHandle setActiveWindow(WindowHandle window);
WindowHandle getActiveWindow();
WindowHandle getForegroundWindow();
bool setForegroundWindow(WindowHandle window);

// Answers the window that had the capture.
WindowHandle setCapture(WindowHandle window);
WindowHandle getCapture();
bool releaseCapture();

}  // namespace qv::platform
