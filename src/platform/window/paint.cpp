// Copyright Quorvane. All rights reserved.
#include "platform/window/paint.h"

#include <algorithm>
#include <vector>

#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_state.h"

namespace qv::platform {
namespace {

using detail::findWindow;
using detail::WindowRecord;

// clientRectOf places the client area in the parent's coordinates, or on the screen for a
// top-level window; moving it to 0,0 gives the window's own client coordinates, which update
// rectangles use.
Rect clientSize(const WindowRecord& record) {
  const Rect client = detail::clientRectOf(record);
  return {0, 0, client.width(), client.height()};
}

// The client area in the pixels of its top-level window's surface, and the part of it
// that no ancestor's client area cuts away.
Rect clientInRoot(const WindowRecord& record) {
  const Point origin = detail::clientOriginInRoot(record);
  return clientSize(record).offset(origin.x, origin.y);
}

// Starts from the full client area and cuts it by each ancestor's up to the root. A child spanning
// x 80 to 120 in a root 100 wide keeps 80 to 100.
Rect visibleClientInRoot(const WindowRecord& record) {
  Rect visible = clientInRoot(record);
  for (const WindowRecord* a = findWindow(record.parent); a != nullptr; a = findWindow(a->parent)) {
    visible = intersection(visible, clientInRoot(*a));
  }
  return visible;
}

Surface* rootSurface(WindowHandle window) {
  const WindowRecord* root = findWindow(getRootWindow(window));
  return root ? root->surface.get() : nullptr;
}

// `clientArea` is in client coordinates and is shifted by the window's origin before clipping,
// because the surface belongs to the root. Null when the root has no surface.
std::unique_ptr<DeviceContext> contextFor(const WindowRecord& record, const Rect& clientArea) {
  Surface* surface = rootSurface(record.handle);
  if (surface == nullptr) return nullptr;
  const Point origin = detail::clientOriginInRoot(record);
  return std::make_unique<DeviceContext>(
      *surface, origin, intersection(visibleClientInRoot(record), clientArea.offset(origin.x, origin.y)));
}

// Paints whatever waits in the window and its shown children, bottom children first.
// `evenHidden` paints a window that is not on the screen as well (for a picture of it).
void paintTree(WindowHandle window, bool evenHidden) {
  if (!isWindow(window) || (!evenHidden && !isWindowVisible(window))) return;
  if (!getUpdateRect(window).empty()) sendMessage(window, WM_PAINT, 0, 0);
  // Listed only after WM_PAINT, whose procedure may have changed the children. One destroyed
  // later, while a sibling paints, is caught by the isWindow test above.
  const std::vector<WindowHandle> children = childWindows(window);
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    // Passes true because the child's own style was just tested and its ancestors were settled by
    // the first call; false would leave out the children of a hidden window being captured.
    if (getWindowLongPtr(*child, GWL_STYLE) & WS_VISIBLE) paintTree(*child, true);
  }
}

// Depth first, the window before its children, so a parent never paints over a child already
// repainted. A hidden window hides its whole subtree from the search, and its update rectangle
// stays pending.
WindowHandle firstToPaint(const WindowRecord& record) {
  if ((record.style & WS_VISIBLE) == 0) return nullptr;
  if (!record.updateRect.empty()) return record.handle;
  for (auto child = record.children.rbegin(); child != record.children.rend(); ++child) {
    if (const WindowHandle found = firstToPaint(*findWindow(*child))) return found;
  }
  return nullptr;
}

// The part of `area` (client coordinates of the record) that each child covers.
void invalidateChildrenUnder(const WindowRecord& record, const Rect& area, bool erase) {
  for (WindowHandle child : std::vector(record.children)) {
    const WindowRecord* c = findWindow(child);
    const Rect client = detail::clientRectOf(*c);
    const Rect overlap = intersection(area, client);
    if (!overlap.empty()) {
      // An area of 0,0 to 50,50 over a child at 30,40 to 90,60 overlaps in 30,40 to 50,50, which
      // is 0,0 to 20,10 in the child. invalidateRect then carries it on to the grandchildren.
      const Rect inChild = overlap.offset(-client.left, -client.top);
      invalidateRect(child, &inChild, erase);
    }
  }
}

}  // namespace

bool invalidateRect(WindowHandle window, const Rect* rect, bool erase) {
  WindowRecord* record = findWindow(window);
  if (record == nullptr) return false;
  const Rect area = intersection(rect ? *rect : clientSize(*record), clientSize(*record));
  if (area.empty()) return true;
  // A single rectangle has to cover both areas, so the gap between two distant ones is repainted
  // too.
  record->updateRect = unite(record->updateRect, area);
  // Once asked for, erasing stays due until beginPaint, even if later calls pass false.
  record->eraseNeeded = record->eraseNeeded || erase;
  invalidateChildrenUnder(*record, area, erase);
  return true;
}

bool redrawWindow(WindowHandle window, const Rect* rect, std::uint32_t flags) {
  if (!isWindow(window)) return false;
  if (flags & RDW_INVALIDATE) invalidateRect(window, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_UPDATENOW) paintTree(window, false);
  return true;
}

bool updateWindow(WindowHandle window) {
  const WindowRecord* record = findWindow(window);
  if (record == nullptr) return false;
  // Paints this window alone; its children's update rectangles wait for the loop.
  if (isWindowVisible(window) && !record->updateRect.empty()) sendMessage(window, WM_PAINT, 0, 0);
  return true;
}

Rect getUpdateRect(WindowHandle window) {
  const WindowRecord* record = findWindow(window);
  return record ? record->updateRect : Rect{};
}

DeviceContext* beginPaint(WindowHandle window, PaintStruct& paint) {
  WindowRecord* record = findWindow(window);
  if (record == nullptr) return nullptr;
  paint.paint = record->updateRect;
  // Child windows clip their parent's painting; the surface has no such clipping, so the
  // children under what the parent is about to paint are painted again after it.
  invalidateChildrenUnder(*record, paint.paint, false);
  const bool erase = record->eraseNeeded;
  // Cleared before WM_ERASEBKGND is sent, so that whatever its handler invalidates survives for
  // the next paint. Nothing else here empties the rectangle: a WM_PAINT handler that skips
  // beginPaint leaves the window pending, and nextWindowToPaint finds it again.
  record->updateRect = {};
  record->eraseNeeded = false;
  paint.dc = contextFor(*record, paint.paint);
  // A non-zero answer means the handler erased the background. The record is not touched after
  // this call, as the handler may destroy the window.
  paint.erase = erase && (paint.dc == nullptr ||
                          sendMessage(window, WM_ERASEBKGND, reinterpret_cast<std::uintptr_t>(paint.dc.get()), 0) == 0);
  return paint.dc.get();
}

// Only releases the context; beginPaint has already marked the window painted.
void endPaint(WindowHandle, PaintStruct& paint) { paint.dc.reset(); }

// Leaves the update rectangle alone, so drawing through this context does not cancel a pending
// WM_PAINT.
std::unique_ptr<DeviceContext> windowDeviceContext(WindowHandle window) {
  const WindowRecord* record = findWindow(window);
  return record ? contextFor(*record, clientSize(*record)) : nullptr;
}

std::optional<Surface> captureWindow(WindowHandle window) {
  if (!isWindow(window)) return std::nullopt;
  paintTree(window, true);
  const WindowRecord* record = findWindow(window);  // painting may have destroyed it
  if (record == nullptr) return std::nullopt;
  // Source pixels are counted in the root's surface, while the picture starts at 0,0: a 60 by 20
  // child at 30,40 is read from 30,40 to 90,60.
  const Rect source = clientInRoot(*record);
  Surface picture(source.width(), source.height());
  DeviceContext(picture).copyFrom(*rootSurface(window), source, clientSize(*record));
  return picture;
}

bool writeWindowPng(WindowHandle window, const std::filesystem::path& path) {
  const std::optional<Surface> picture = captureWindow(window);
  return picture && picture->writePng(path);
}

Surface captureScreen(const Rect& area) {
  Surface picture(area.width(), area.height());
  // Bottom first: the plain windows from the bottom up, then the topmost ones.
  std::vector<WindowHandle> order = detail::windowSystem().topLevels;
  std::reverse(order.begin(), order.end());
  // Has to be stable to keep the bottom-up order within both groups. With A, B, C from the top
  // down and B topmost, the reversal gives C, B, A and this step C, A, B.
  std::stable_partition(order.begin(), order.end(), [](WindowHandle w) {
    return (findWindow(w)->exStyle & WS_EX_TOPMOST) == 0;
  });
  DeviceContext dc(picture);
  for (WindowHandle window : order) {
    if (!isWindowVisible(window)) continue;
    paintTree(window, false);
    // Looked up only after painting, which may have destroyed the window.
    const WindowRecord* record = findWindow(window);
    if (record == nullptr || record->surface == nullptr) continue;
    const Rect client = detail::clientRectOf(*record);
    // Screen coordinates become picture coordinates: a window at x 300 lands at 100 when `area`
    // starts at 200.
    dc.copyFrom(*record->surface, clientSize(*record), client.offset(-area.left, -area.top));
  }
  return picture;
}

namespace detail {

// The order among top-level windows cannot spoil the pixels, as each has its own surface. Null
// when no shown window has anything to repaint.
WindowHandle nextWindowToPaint() {
  for (WindowHandle top : windowSystem().topLevels) {
    if (const WindowHandle found = firstToPaint(*findWindow(top))) return found;
  }
  return nullptr;
}

}  // namespace detail
}  // namespace qv::platform
