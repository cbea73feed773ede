// Copyright Quorvane. All rights reserved.
#include "platform/window/screen.h"

#include <cstdint>
#include <limits>
#include <mutex>

#include "platform/window/window.h"

namespace qv::platform {
namespace {

// Holds one description of the screen for the whole process and answers monitor questions from it.
// The point and window lookups copy the description under the mutex and search the copy, so a
// setScreen on another thread cannot change the monitors halfway through a search. They look for a
// real hit first and leave a miss to fallbackFor. A monitor handle is a number and no pointer to
// follow, so it is checked against the description current when it is used.
struct ScreenState {
  std::mutex mutex;
  ScreenDescription screen = defaultScreen();
};

ScreenState& state() {
  static ScreenState instance;
  return instance;
}

// Monitor handles are positions in the description, counted from 1 so none is null.
MonitorHandle handleOf(std::size_t index) { return reinterpret_cast<MonitorHandle>(index + 1); }

// One side is widened before the product, so large rectangles do not overflow an int.
std::int64_t area(const Rect& r) { return r.empty() ? 0 : std::int64_t{r.width()} * r.height(); }

// Squared distance from the point to the nearest pixel of the rectangle.
std::int64_t distance(const Rect& r, Point p) {
  // right and bottom lie just outside the rectangle, hence the + 1: with right 1920, x = 1919 is 0
  // away and x = 1920 is 1 away.
  const std::int64_t dx = p.x < r.left ? r.left - p.x : (p.x >= r.right ? p.x - r.right + 1 : 0);
  const std::int64_t dy = p.y < r.top ? r.top - p.y : (p.y >= r.bottom ? p.y - r.bottom + 1 : 0);
  return dx * dx + dy * dy;
}

// Needs at least one monitor, which setScreen ensures. On equal distances the earlier monitor
// stays, because the comparison is strict.
MonitorHandle fallbackFor(const ScreenDescription& screen, Point p, MonitorFallback fallback) {
  if (fallback == MonitorFallback::none) return nullptr;
  if (fallback == MonitorFallback::primary) return handleOf(0);
  std::size_t best = 0;
  for (std::size_t i = 1; i < screen.monitors.size(); ++i) {
    if (distance(screen.monitors[i].bounds, p) < distance(screen.monitors[best].bounds, p)) best = i;
  }
  return handleOf(best);
}

}  // namespace

ScreenDescription defaultScreen() {
  return {{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}}, 96, 96};
}

void setScreen(const ScreenDescription& screen) {
  ScreenState& s = state();
  std::lock_guard lock(s.mutex);
  // An empty list is not stored, so position 0, the primary monitor, exists for fallbackFor.
  s.screen = screen.monitors.empty() ? defaultScreen() : screen;
}

ScreenDescription currentScreen() {
  ScreenState& s = state();
  std::lock_guard lock(s.mutex);
  return s.screen;
}

MonitorHandle monitorFromPoint(Point screenPoint, MonitorFallback fallback) {
  const ScreenDescription screen = currentScreen();
  for (std::size_t i = 0; i < screen.monitors.size(); ++i) {
    if (screen.monitors[i].bounds.contains(screenPoint)) return handleOf(i);
  }
  return fallbackFor(screen, screenPoint, fallback);
}

MonitorHandle monitorFromWindow(WindowHandle window, MonitorFallback fallback) {
  const ScreenDescription screen = currentScreen();
  const Rect rect = getWindowRect(window);
  std::size_t best = std::numeric_limits<std::size_t>::max();
  std::int64_t bestArea = 0;
  for (std::size_t i = 0; i < screen.monitors.size(); ++i) {
    const std::int64_t overlap = area(intersection(rect, screen.monitors[i].bounds));
    // Strictly greater: a monitor the window merely touches does not count, and the earlier of two
    // equal overlaps wins.
    if (overlap > bestArea) best = i, bestArea = overlap;
  }
  if (bestArea > 0) return handleOf(best);
  // Without any overlap the centre of the window stands for it.
  return fallbackFor(screen, {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, fallback);
}

std::vector<MonitorHandle> displayMonitors() {
  std::vector<MonitorHandle> handles;
  for (std::size_t i = 0; i < currentScreen().monitors.size(); ++i) handles.push_back(handleOf(i));
  return handles;
}

MonitorInfo monitorInfo(MonitorHandle monitor) {
  const ScreenDescription screen = currentScreen();
  const auto index = reinterpret_cast<std::uintptr_t>(monitor);
  // Valid handles run from 1 to the number of monitors.
  if (index == 0 || index > screen.monitors.size()) return {};
  return screen.monitors[index - 1];
}

}  // namespace qv::platform
