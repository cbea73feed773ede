// Copyright Quorvane. All rights reserved.
// The calling thread's windows as the window system's own files see them. Not for
// callers outside src/platform/window/.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawing/surface.h"
#include "platform/drawing/text.h"
#include "platform/window/geometry.h"
#include "platform/window/window_class.h"
#include "platform/window/window_handle.h"

namespace qv::platform::detail {

struct WindowRecord {
  WindowHandle handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  WindowProc procedure = nullptr;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::intptr_t id = 0;
  std::intptr_t userData = 0;
  std::vector<std::intptr_t> extraWords;
  std::wstring text;
  // WM_SETFONT's copy; kept in place so that the pointer WM_GETFONT answers never dangles.
  Font font;
  bool hasFont = false;  // false: the system font
  WindowHandle parent = nullptr;  // child windows
  WindowHandle owner = nullptr;   // top-level windows
  std::vector<WindowHandle> children;  // the top one first
  Rect rect;         // in the parent's client coordinates, or on the screen
  Rect restoreRect;  // where a maximized window goes back to
  Rect updateRect;   // client coordinates still to be painted
  bool eraseNeeded = false;
  bool destroying = false;
  std::unique_ptr<Surface> surface;  // top-level windows: the pixels of the client area
};

struct WindowSystem {
  std::unordered_map<WindowHandle, std::unique_ptr<WindowRecord>> windows;
  std::vector<WindowHandle> topLevels;  // the top one first
  WindowHandle focus = nullptr;
  WindowHandle active = nullptr;
  WindowHandle capture = nullptr;
};

WindowSystem& windowSystem();
// The record of a live window of this thread, or null.
WindowRecord* findWindow(WindowHandle window);

// The frame around the client area that the styles give: borders, caption, client edge.
struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
FrameInsets frameInsets(std::uint32_t style, std::uint32_t exStyle);
Rect clientRectOf(const WindowRecord& record);  // in the record's own coordinate space
// The client area's origin in the client coordinates of its top-level window.
Point clientOriginInRoot(const WindowRecord& record);

// What the message loop asks of painting and of the input script.
WindowHandle nextWindowToPaint();  // the first visible window with something to repaint
bool inputScriptInstalled();
std::optional<std::uint64_t> nextInputDue();  // none when there is no script or it is done
void deliverInputStep();                        // turns the next step into posted messages
// Puts a message at the head of the queue, to be taken next (the characters of a key).
void postNext(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
              std::intptr_t lParam);

// Hooks the other parts of the window system keep for a window that goes away.
void forgetWindowTimers(WindowHandle window);
void forgetWindowInput(WindowHandle window);
void forgetWindowFocus(WindowHandle window);

}  // namespace qv::platform::detail
