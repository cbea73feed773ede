// Copyright Quorvane. All rights reserved.
// Invalidation and painting of windows, and pictures of them.
//
// Each top-level window has one offscreen surface the size of its client area; its
// child windows paint into the same surface where they lie, clipped to their own client
// areas and those of their ancestors. A window collects the part of its client area that
// needs painting (the update rectangle); invalidating a window also invalidates the
// children lying in that part, so the loop's WM_PAINT messages (parents first) repaint
// them over their parent. beginPaint hands out a device context clipped to the update
// rectangle, sends WM_ERASEBKGND (wParam the context) first when erasing was asked for,
// and marks the window painted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/drawing/device_context.h"
#include "platform/drawing/surface.h"
#include "platform/window/geometry.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

// `rect` in client coordinates; null for the whole client area.
bool invalidateRect(WindowHandle window, const Rect* rect, bool erase);
// RDW_INVALIDATE (with RDW_ERASE) and RDW_UPDATENOW, which paints the window and its
// children at once.
bool redrawWindow(WindowHandle window, const Rect* rect, std::uint32_t flags);
// Sends WM_PAINT at once when the window has something to repaint.
bool updateWindow(WindowHandle window);
Rect getUpdateRect(WindowHandle window);

struct PaintStruct {
  std::unique_ptr<DeviceContext> dc;
  Rect paint;          // client coordinates
  bool erase = false;  // WM_ERASEBKGND was due and nobody erased
};
// Null for a handle that names no window.
DeviceContext* beginPaint(WindowHandle window, PaintStruct& paint);
void endPaint(WindowHandle window, PaintStruct& paint);

// A context over the window's client area (clipped to where it is visible), for drawing
// or measuring outside WM_PAINT; null for a handle that names no window.
std::unique_ptr<DeviceContext> windowDeviceContext(WindowHandle window);

// The window's client area with its shown children, after painting whatever is pending
// (also when the window itself is not shown); none for a handle that names no window.
std::optional<Surface> captureWindow(WindowHandle window);
bool writeWindowPng(WindowHandle window, const std::filesystem::path& path);

// The screen's pixels in `area` (screen coordinates) as a user would see them: the client
// areas of the shown top-level windows, each painted first, the bottom one first and the
// windows with WS_EX_TOPMOST above the others; transparent where no window lies.
Surface captureScreen(const Rect& area);

}  // namespace qv::platform
