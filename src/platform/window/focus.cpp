// Copyright Quorvane. All rights reserved.
#include "platform/window/focus.h"

#include <algorithm>

#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_state.h"

namespace qv::platform {
namespace {

// Keeps the thread's focus, activation and mouse capture in the shared WindowSystem state and
// tells the windows concerned by sending them messages directly. Handlers therefore run in the
// middle of a change and may call back in here, which is why the state is read again after
// messages have gone out. setFocus activates the root window first when needed, and
// setActiveWindow drops a focus left outside the active window. forgetWindowFocus uses the same
// functions for a window that goes away.
std::uintptr_t asWParam(WindowHandle window) { return reinterpret_cast<std::uintptr_t>(window); }
std::intptr_t asLParam(WindowHandle window) { return reinterpret_cast<std::intptr_t>(window); }

bool inTree(WindowHandle root, WindowHandle window) {
  return window != nullptr && (window == root || isChild(root, window));
}

void raise(WindowHandle top) {
  auto& order = detail::windowSystem().topLevels;
  const auto found = std::find(order.begin(), order.end(), top);
  // Brings the window to the front and keeps the order of the rest: raising C in A, B, C gives C,
  // A, B.
  if (found != order.end()) std::rotate(order.begin(), found, found + 1);
}

}  // namespace

WindowHandle setFocus(WindowHandle window) {
  detail::WindowSystem& s = detail::windowSystem();
  const WindowHandle previous = s.focus;
  if (window != nullptr && (!isWindow(window) || !isWindowEnabled(window))) return nullptr;
  if (window == previous) return previous;
  if (window != nullptr) {
    const WindowHandle root = getRootWindow(window);
    if (s.active != root) setActiveWindow(root);
    // Activation sends messages whose handlers may already have focused this window, as defDlgProc
    // does for a dialog's control, or may have destroyed it.
    if (s.focus == window || !isWindow(window)) return previous;
  }
  // Activation may have moved the focus meanwhile: the window that has it now loses it.
  const WindowHandle losing = s.focus;
  if (losing != nullptr) sendMessage(losing, WM_KILLFOCUS, asWParam(window), 0);
  // Changed between the two messages: during WM_KILLFOCUS getFocus still answers the losing
  // window, during WM_SETFOCUS the new one.
  s.focus = window;
  if (window != nullptr) sendMessage(window, WM_SETFOCUS, asWParam(losing), 0);
  return previous;
}

WindowHandle getFocus() { return detail::windowSystem().focus; }

WindowHandle setActiveWindow(WindowHandle window) {
  detail::WindowSystem& s = detail::windowSystem();
  const WindowHandle previous = s.active;
  if (window != nullptr) {
    window = getRootWindow(window);
    if (window == nullptr) return nullptr;
  }
  if (window == previous) return previous;
  // Set before any message goes out, so a handler that focuses a control in this window does not
  // activate it a second time.
  s.active = window;
  if (previous != nullptr) {
    sendMessage(previous, WM_NCACTIVATE, 0, 0);
    sendMessage(previous, WM_ACTIVATE, WA_INACTIVE, asLParam(window));
  }
  // The handler of the window losing activation may have activated another one; this window is
  // then not told that it is active.
  if (window != nullptr && s.active == window) {
    raise(window);
    sendMessage(window, WM_NCACTIVATE, 1, 0);
    sendMessage(window, WM_ACTIVATE, WA_ACTIVE, asLParam(previous));
  }
  // The focus never stays in a window that is no longer active.
  if (s.focus != nullptr && !inTree(s.active, s.focus)) setFocus(nullptr);
  return previous;
}

WindowHandle getActiveWindow() { return detail::windowSystem().active; }
WindowHandle getForegroundWindow() { return getActiveWindow(); }

bool setForegroundWindow(WindowHandle window) {
  if (!isWindow(window)) return false;
  setActiveWindow(window);
  // A handler may have redirected the activation, so the outcome is checked.
  return getActiveWindow() == getRootWindow(window);
}

WindowHandle setCapture(WindowHandle window) {
  detail::WindowSystem& s = detail::windowSystem();
  const WindowHandle previous = s.capture;
  // A handle that names no window leaves the capture as it is; releaseCapture is the way to give
  // it up.
  if (!isWindow(window) || window == previous) return previous;
  s.capture = window;
  if (previous != nullptr) sendMessage(previous, WM_CAPTURECHANGED, 0, asLParam(window));
  return previous;
}

WindowHandle getCapture() { return detail::windowSystem().capture; }

bool releaseCapture() {
  detail::WindowSystem& s = detail::windowSystem();
  const WindowHandle previous = s.capture;
  // Cleared before the message, so a handler that releases the capture again finds none and sends
  // nothing.
  s.capture = nullptr;
  if (previous != nullptr) sendMessage(previous, WM_CAPTURECHANGED, 0, 0);
  return true;
}

namespace detail {

// A window that goes away gives up the capture and the focus, and when it is the
// active window its owner becomes active if it can take input.
void forgetWindowFocus(WindowHandle window) {
  WindowSystem& s = windowSystem();
  // Capture or focus held by a descendant counts too, as it goes away with its parent.
  if (inTree(window, s.capture)) releaseCapture();
  if (inTree(window, s.focus)) setFocus(nullptr);
  if (s.active == window) {
    const WindowHandle owner = getParent(window);
    // An owner disabled by a modal loop is passed over here; dialogBoxIndirectParam activates it
    // once it is enabled again.
    const bool ownerTakesInput = owner != nullptr && isWindowVisible(owner) && isWindowEnabled(owner);
    setActiveWindow(ownerTakesInput ? owner : nullptr);
  }
}

}  // namespace detail
}  // namespace qv::platform
