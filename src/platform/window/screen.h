// Copyright Quorvane. All rights reserved.
// The screen the windows lie on: its monitors, each with its rectangle and work area,
// and the screen's pixels per inch.
//
// There is no real display behind this window system, so the screen is a description:
// one 1920 x 1080 monitor at 96 pixels per inch whose work area leaves 40 pixels at the
// bottom, until a caller (a test) describes another. The description is process-wide.
#pragma once

#include <vector>

#include "platform/window/geometry.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

struct Monitor;
using MonitorHandle = Monitor*;

struct MonitorInfo {
  Rect bounds;
  Rect workArea;
};

struct ScreenDescription {
  std::vector<MonitorInfo> monitors;  // the first is the primary monitor
  int dpiX = 96;
  int dpiY = 96;
};

ScreenDescription defaultScreen();
// Replaces the screen; a description without monitors restores the default.
void setScreen(const ScreenDescription& screen);
ScreenDescription currentScreen();

enum class MonitorFallback { none, primary, nearest };

// The monitor whose bounds hold the point; otherwise as the fallback says.
MonitorHandle monitorFromPoint(Point screenPoint, MonitorFallback fallback);
// The monitor the window's rectangle overlaps most; otherwise as the fallback says.
MonitorHandle monitorFromWindow(WindowHandle window, MonitorFallback fallback);
std::vector<MonitorHandle> displayMonitors();
// The monitor's rectangles; empty ones for a handle that names no monitor.
MonitorInfo monitorInfo(MonitorHandle monitor);

}  // namespace qv::platform
