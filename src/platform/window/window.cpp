// Copyright Quorvane. All rights reserved.
#include "platform/window/window.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/window/class_registry.h"
#include "platform/window/focus.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/screen.h"
#include "platform/window/window_state.h"

namespace qv::platform {
namespace detail {

// Creates, places, shows and destroys the thread's windows and answers questions about them,
// working on records looked up by handle. A child's rectangle is relative to its parent's client
// area and a top-level window's to the screen, so conversions walk up the parents and add the
// client origins. Changes are reported to the window's procedure with sendMessage, which may run
// code that destroys the window; a record pointer from before such a call may be stale, and
// several functions look it up again for that reason. Destruction marks the subtree, sends
// WM_DESTROY downwards, then WM_NCDESTROY upwards while it removes the records.
WindowSystem& windowSystem() {
  thread_local WindowSystem system;
  return system;
}

// Null and unknown handles both give null, which also ends the walks up the parents at a top-level
// window. Records are held by pointer, so the address stays the same when windows are added and is
// valid until finishDestroy erases the entry.
WindowRecord* findWindow(WindowHandle window) {
  if (window == nullptr) return nullptr;
  auto& windows = windowSystem().windows;
  const auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second.get();
}

// Frame sizes of a plain look: thin border 1, dialog frame 3, sizing frame 4, caption 20,
// sunken client edge 2.
FrameInsets frameInsets(std::uint32_t style, std::uint32_t exStyle) {
  int border = 0;
  if (style & WS_THICKFRAME) {
    border = 4;
  } else if (style & WS_DLGFRAME) {
    border = 3;
  } else if (style & WS_BORDER) {
    border = 1;
  }
  // Compared with the whole mask, because WS_CAPTION combines the border and dialog frame bits and
  // one of them alone is no caption.
  const int caption = (style & WS_CAPTION) == WS_CAPTION ? 20 : 0;
  const int edge = (exStyle & WS_EX_CLIENTEDGE) ? 2 : 0;
  // The caption adds to the top only: a sizing frame with caption and client edge gives 6 left,
  // right and bottom, and 4 + 20 + 2 = 26 at the top.
  return {border + edge, border + caption + edge, border + edge, border + edge};
}

Rect clientRectOf(const WindowRecord& record) {
  const FrameInsets f = frameInsets(record.style, record.exStyle);
  Rect client{record.rect.left + f.left, record.rect.top + f.top, record.rect.right - f.right,
              record.rect.bottom - f.bottom};
  // A window smaller than its frame gets an empty client area instead of a negative size, which
  // makeSurface would otherwise pass on.
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

// The root counts as (0, 0) because its surface holds the client area without the frame. A child
// at (10, 10) with a thin border, directly in the root, starts at (11, 11).
Point clientOriginInRoot(const WindowRecord& record) {
  const WindowRecord* parent = findWindow(record.parent);
  if (parent == nullptr) return {};
  const Point base = clientOriginInRoot(*parent);
  const Rect client = clientRectOf(record);
  return {base.x + client.left, base.y + client.top};
}

}  // namespace detail

namespace {

using detail::findWindow;
using detail::WindowRecord;

// Handles are serial numbers: a handle is never reused, so a stale one names nothing.
std::atomic<std::uintptr_t> lastWindowSerial{0};

// Unlike clientOriginInRoot this includes the top-level window's own place and frame: with a
// thin-bordered window at (100, 100), a frameless child at (10, 10) starts at (111, 111).
Point clientOriginOnScreen(const WindowRecord& record) {
  const Rect client = detail::clientRectOf(record);
  const WindowRecord* parent = findWindow(record.parent);
  if (parent == nullptr) return {client.left, client.top};
  const Point base = clientOriginOnScreen(*parent);
  return {base.x + client.left, base.y + client.top};
}

bool isChildWindow(const WindowRecord& record) { return (record.style & WS_CHILD) != 0; }

// Replaces any earlier surface, so the old pixels are lost and the window needs a full repaint.
void makeSurface(WindowRecord& record) {
  const Rect client = detail::clientRectOf(record);
  record.surface = std::make_unique<Surface>(client.width(), client.height());
}

// Repaints what the window covers in its parent (a child) and the window itself.
void invalidateCovered(const WindowRecord& record, const Rect& parentArea) {
  // The area is in the parent's client coordinates, the same as the child's rectangle.
  if (record.parent != nullptr) invalidateRect(record.parent, &parentArea, true);
  invalidateRect(record.handle, nullptr, true);
}

// Gives the window a new rectangle: a top-level window gets pixels of the new size, the
// procedure hears WM_MOVE and WM_SIZE, and what changed is repainted.
void placeWindow(WindowHandle window, const Rect& rect, bool redraw) {
  WindowRecord* record = findWindow(window);
  // An unchanged rectangle ends here, with no messages and no repaint.
  if (record == nullptr || record->rect == rect) return;
  const Rect old = record->rect;
  record->rect = rect;
  const bool moved = old.left != rect.left || old.top != rect.top;
  const bool sized = old.width() != rect.width() || old.height() != rect.height();
  if (!isChildWindow(*record) && sized) {
    makeSurface(*record);
    redraw = true;  // the new pixels hold nothing yet
  }
  // The union covers both the place the window left and the one it now takes, so the parent
  // repaints what was uncovered.
  if (redraw) invalidateCovered(*record, unite(old, rect));
  const Rect client = detail::clientRectOf(*record);
  // WM_MOVE carries the client area's corner, not the window's: a thin-bordered window placed at
  // (50, 50) reports (51, 51).
  if (moved) sendMessage(window, WM_MOVE, 0, makeLParam(client.left, client.top));
  if (sized) {
    const bool maximized = (record->style & WS_MAXIMIZE) != 0;
    sendMessage(window, WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                makeLParam(client.width(), client.height()));
  }
}

// The largest size a window can be asked for: the range of a coordinate word.
constexpr int kMaxTrackSize = 32767;

// A sizing frame, or an overlapped window, lets its procedure bound the sizes it is given
// (WM_GETMINMAXINFO): at least its frame, at most kMaxTrackSize, unless it says otherwise.
Size limitTrackSize(WindowHandle window, Size size) {
  const WindowRecord* record = findWindow(window);
  // Neither WS_POPUP nor WS_CHILD means an overlapped window. Other windows without a sizing frame
  // take the size as asked, and no message is sent.
  const bool sizable = (record->style & WS_THICKFRAME) || (record->style & (WS_POPUP | WS_CHILD)) == 0;
  if (!sizable) return size;
  const detail::FrameInsets f = detail::frameInsets(record->style, record->exStyle);
  MinMaxInfo info;
  // The limits are filled in before the message, so a procedure that leaves the record alone gets
  // these defaults.
  info.minTrackSize = {f.left + f.right, f.top + f.bottom};
  info.maxTrackSize = {kMaxTrackSize, kMaxTrackSize};
  info.maxSize = info.maxTrackSize;
  sendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<std::intptr_t>(&info));
  // The minimum wins over a smaller maximum, and std::clamp needs its bounds in order: with a
  // minimum of 200 and a maximum of 100, the width becomes 200.
  const int maxWidth = std::max(info.maxTrackSize.x, info.minTrackSize.x);
  const int maxHeight = std::max(info.maxTrackSize.y, info.minTrackSize.y);
  return {std::clamp(size.width, info.minTrackSize.x, maxWidth), std::clamp(size.height, info.minTrackSize.y, maxHeight)};
}

void setMaximized(WindowHandle window, bool maximized) {
  WindowRecord* record = findWindow(window);
  // Stops a second maximize from overwriting restoreRect with the maximized rectangle.
  if (record == nullptr || maximized == ((record->style & WS_MAXIMIZE) != 0)) return;
  Rect target = record->restoreRect;
  if (maximized) {
    record->restoreRect = record->rect;
    // Chooses the monitor by the rectangle the window has now, so this comes before placeWindow
    // changes it.
    target = monitorInfo(monitorFromWindow(window, MonitorFallback::nearest)).workArea;
    // Set before placeWindow, which reads the bit to choose between SIZE_MAXIMIZED and
    // SIZE_RESTORED.
    record->style |= WS_MAXIMIZE;
  } else {
    record->style &= ~WS_MAXIMIZE;
  }
  placeWindow(window, target, true);
}

// WM_DESTROY goes to a window before its children.
void sendDestroy(WindowHandle window) {
  sendMessage(window, WM_DESTROY, 0, 0);
  if (const WindowRecord* record = findWindow(window)) {
    // Goes through a copy, since a procedure may change the list of children while it handles the
    // message.
    for (WindowHandle child : std::vector(record->children)) sendDestroy(child);
  }
}

// WM_NCDESTROY goes to the children first; then the window is gone.
void finishDestroy(WindowHandle window) {
  const WindowRecord* record = findWindow(window);
  if (record == nullptr) return;
  // The copy is needed because each finished child removes itself from this very list.
  for (WindowHandle child : std::vector(record->children)) finishDestroy(child);
  // The handle still names the window during this message, so the procedure can reach its extra
  // words and user data one last time.
  sendMessage(window, WM_NCDESTROY, 0, 0);
  detail::forgetWindowTimers(window);
  detail::forgetWindowInput(window);
  detail::WindowSystem& system = detail::windowSystem();
  // The siblings are found through the record, so this must come before the erase below frees it.
  auto& siblings = record->parent ? findWindow(record->parent)->children : system.topLevels;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  system.windows.erase(window);
}

// Marks the whole subtree before any message goes out, so a procedure that calls destroyWindow on
// one of these windows gets false and does not start a second destruction.
void markDestroying(WindowRecord& record) {
  record.destroying = true;
  for (WindowHandle child : record.children) markDestroying(*findWindow(child));
}

}  // namespace

WindowHandle createWindowEx(std::uint32_t exStyle, const std::wstring& className,
                            const std::wstring& text, std::uint32_t style, const Rect& rect,
                            WindowHandle parent, std::intptr_t id, std::intptr_t createParam) {
  std::shared_ptr<WindowClass> windowClass = detail::findClass(className);
  if (windowClass == nullptr) return nullptr;
  WindowRecord* parentRecord = findWindow(parent);
  if (parent != nullptr && parentRecord == nullptr) return nullptr;
  const bool child = (style & WS_CHILD) != 0;
  // A child cannot be made without a parent; for other windows the parent argument is optional and
  // becomes the owner.
  if (child && parentRecord == nullptr) return nullptr;

  auto record = std::make_unique<WindowRecord>();
  const WindowHandle window = reinterpret_cast<WindowHandle>(++lastWindowSerial);
  record->handle = window;
  record->procedure = windowClass->procedure;
  record->extraWords.assign(static_cast<std::size_t>(windowClass->extraWords), 0);
  // Moved last, after the procedure and the number of extra words were read. The shared class
  // object lives as long as a window holds it.
  record->windowClass = std::move(windowClass);
  record->style = style & ~(WS_VISIBLE | WS_MAXIMIZE);  // shown and maximized once made
  record->exStyle = exStyle;
  record->id = id;
  record->text = text;
  record->rect = rect;
  record->restoreRect = rect;
  detail::WindowSystem& system = detail::windowSystem();
  if (child) {
    record->parent = parent;
    parentRecord->children.push_back(window);
  } else {
    record->owner = parent;
    makeSurface(*record);
    // The newest top-level window goes to the front, where windowFromPoint looks first; children
    // are appended at the back instead.
    system.topLevels.insert(system.topLevels.begin(), window);
  }
  const Rect client = detail::clientRectOf(*record);
  record->updateRect = {0, 0, client.width(), client.height()};
  record->eraseNeeded = true;
  // Entered before the first message, since the window is found by its handle. The record pointer
  // is empty from here on.
  system.windows.emplace(window, std::move(record));

  // Points at this call's arguments, so the procedure may use the text and class name through it
  // only during the two creation messages.
  CreateStruct create{createParam, id, parent, rect, style, exStyle, &text, &className};
  const auto createLParam = reinterpret_cast<std::intptr_t>(&create);
  // The procedure refuses creation with 0 to WM_NCCREATE, in which case WM_CREATE is not sent, or
  // with -1 to WM_CREATE. The window is already registered, so it goes through the normal
  // destruction.
  if (sendMessage(window, WM_NCCREATE, 0, createLParam) == 0 ||
      sendMessage(window, WM_CREATE, 0, createLParam) == -1) {
    destroyWindow(window);
    return nullptr;
  }
  // Maximized while still hidden, so the window first appears at its final size.
  if (style & WS_MAXIMIZE) setMaximized(window, true);
  if (style & WS_VISIBLE) showWindow(window, SW_SHOW);
  // The messages sent above may have destroyed the window.
  return isWindow(window) ? window : nullptr;
}

bool destroyWindow(WindowHandle window) {
  WindowRecord* record = findWindow(window);
  if (record == nullptr || record->destroying) return false;
  // Owned windows go first. topLevelWindows gives a copy, so the nested calls may shorten the real
  // list; a handle that has gone by its turn is skipped.
  for (WindowHandle top : topLevelWindows()) {
    const WindowRecord* owned = findWindow(top);
    if (owned != nullptr && owned->owner == window) destroyWindow(top);
  }
  // The procedures of the owned windows may have destroyed this one too, which counts as success.
  record = findWindow(window);
  if (record == nullptr) return true;
  markDestroying(*record);
  if (isChildWindow(*record) && (record->style & WS_VISIBLE)) {
    invalidateRect(record->parent, &record->rect, true);
  }
  detail::forgetWindowFocus(window);
  sendDestroy(window);
  finishDestroy(window);
  return true;
}

bool isWindow(WindowHandle window) { return findWindow(window) != nullptr; }

// True at any depth below the parent, but not for the parent itself. Ownership is not followed.
bool isChild(WindowHandle parent, WindowHandle window) {
  if (parent == nullptr) return false;
  for (const WindowRecord* r = findWindow(window); r != nullptr && r->parent != nullptr;
       r = findWindow(r->parent)) {
    if (r->parent == parent) return true;
  }
  return false;
}

WindowHandle getParent(WindowHandle window) {
  const WindowRecord* record = findWindow(window);
  if (record == nullptr) return nullptr;
  // For a top-level window this is the owner, so a walk with getParent can lead from a dialog into
  // its owner, while getRootWindow stops at the dialog.
  return record->parent ? record->parent : record->owner;
}

WindowHandle getRootWindow(WindowHandle window) {
  const WindowRecord* record = findWindow(window);
  while (record != nullptr && record->parent != nullptr) record = findWindow(record->parent);
  return record ? record->handle : nullptr;
}

std::vector<WindowHandle> childWindows(WindowHandle window) {
  const WindowRecord* record = findWindow(window);
  return record ? record->children : std::vector<WindowHandle>{};
}

std::vector<WindowHandle> topLevelWindows() { return detail::windowSystem().topLevels; }

std::intptr_t getWindowLongPtr(WindowHandle window, int index) {
  const WindowRecord* r = findWindow(window);
  if (r == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<std::intptr_t>(r->procedure);
    case GWLP_ID: return r->id;
    case GWL_STYLE: return r->style;
    case GWL_EXSTYLE: return r->exStyle;
    case GWLP_USERDATA: return r->userData;
    default: break;
  }
  // Other indexes are byte offsets into the extra words: with 8-byte words, 8 is word 1, while 4
  // is refused for not being a multiple.
  const auto word = static_cast<std::size_t>(index) / sizeof(std::intptr_t);
  if (index < 0 || index % sizeof(std::intptr_t) != 0 || word >= r->extraWords.size()) return 0;
  return r->extraWords[word];
}

// Answers the value it replaces, which a subclassing caller keeps for callWindowProc. The new
// value is just stored: no message is sent and nothing is repainted.
std::intptr_t setWindowLongPtr(WindowHandle window, int index, std::intptr_t value) {
  WindowRecord* r = findWindow(window);
  if (r == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      if (value == 0) return 0;  // a window always has a procedure
      return reinterpret_cast<std::intptr_t>(
          std::exchange(r->procedure, reinterpret_cast<WindowProc>(value)));
    case GWLP_ID: return std::exchange(r->id, value);
    case GWL_STYLE: return std::exchange(r->style, static_cast<std::uint32_t>(value));
    case GWL_EXSTYLE: return std::exchange(r->exStyle, static_cast<std::uint32_t>(value));
    case GWLP_USERDATA: return std::exchange(r->userData, value);
    default: break;
  }
  const auto word = static_cast<std::size_t>(index) / sizeof(std::intptr_t);
  if (index < 0 || index % sizeof(std::intptr_t) != 0 || word >= r->extraWords.size()) return 0;
  return std::exchange(r->extraWords[word], value);
}

std::intptr_t getClassLongPtr(WindowHandle window, int index) {
  const WindowRecord* r = findWindow(window);
  return r != nullptr && index == GCL_STYLE ? r->windowClass->style : 0;
}

std::intptr_t setClassLongPtr(WindowHandle window, int index, std::intptr_t value) {
  const WindowRecord* r = findWindow(window);
  if (r == nullptr || index != GCL_STYLE) return 0;
  // The class object is shared, so the new style holds for the other windows made with it too.
  return std::exchange(r->windowClass->style, static_cast<std::uint32_t>(value));
}

std::wstring getClassName(WindowHandle window) {
  const WindowRecord* r = findWindow(window);
  return r ? r->windowClass->name : std::wstring();
}

std::intptr_t callWindowProc(WindowProc procedure, WindowHandle window, std::uint32_t message,
                             std::uintptr_t wParam, std::intptr_t lParam) {
  // A chained call for a window already gone, or without a procedure to go on to, answers 0.
  if (procedure == nullptr || !isWindow(window)) return 0;
  return procedure(window, message, wParam, lParam);
}

bool setWindowText(WindowHandle window, const std::wstring& text) {
  if (!isWindow(window)) return false;
  // Goes through the procedure, so a subclass can see or refuse the new text. getWindowText reads
  // the record directly and sends nothing.
  return sendMessage(window, WM_SETTEXT, 0, reinterpret_cast<std::intptr_t>(text.c_str())) != 0;
}

std::wstring getWindowText(WindowHandle window) {
  const WindowRecord* r = findWindow(window);
  return r ? r->text : std::wstring();
}

// Answers whether the window was visible before the call, not whether the call worked.
bool showWindow(WindowHandle window, int command) {
  WindowRecord* r = findWindow(window);
  if (r == nullptr) return false;
  const bool wasVisible = (r->style & WS_VISIBLE) != 0;
  if (command == SW_HIDE) {
    if (!wasVisible) return false;
    sendMessage(window, WM_SHOWWINDOW, 0, 0);
    // The procedure hears of the change before the style bit follows, and may have destroyed the
    // window in the meantime.
    if ((r = findWindow(window)) == nullptr) return true;
    r->style &= ~WS_VISIBLE;
    if (r->parent != nullptr) invalidateRect(r->parent, &r->rect, true);
    // A hidden window must not stay active, so activation passes to its owner, if it has one.
    if (getActiveWindow() == window) setActiveWindow(r->owner);
    return true;
  }
  if (command == SW_SHOWMAXIMIZED) setMaximized(window, true);
  if (command == SW_RESTORE) setMaximized(window, false);
  if (!wasVisible) {
    sendMessage(window, WM_SHOWWINDOW, 1, 0);
    if ((r = findWindow(window)) == nullptr) return false;
    r->style |= WS_VISIBLE;
    invalidateRect(window, nullptr, true);
  }
  const bool activates = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
  // Children and disabled windows are shown without being activated.
  if (activates && !isChildWindow(*r) && isWindowEnabled(window)) setActiveWindow(window);
  return wasVisible;
}

bool isWindowVisible(WindowHandle window) {
  const WindowRecord* r = findWindow(window);
  if (r == nullptr) return false;
  // A window counts as visible only if its whole chain of parents is, so a shown child of a hidden
  // window answers false.
  for (; r != nullptr; r = findWindow(r->parent)) {
    if ((r->style & WS_VISIBLE) == 0) return false;
  }
  return true;
}

bool enableWindow(WindowHandle window, bool enable) {
  WindowRecord* r = findWindow(window);
  if (r == nullptr) return false;
  const bool wasDisabled = (r->style & WS_DISABLED) != 0;
  // Nothing to change: enabling an enabled window compares true with false and answers false;
  // disabling a disabled one compares false with true and answers true.
  if (enable != wasDisabled) return wasDisabled;
  if (!enable) {
    const WindowHandle focus = getFocus();
    // Takes the focus off the window or its descendant before disabling, so that keys do not go on
    // to a disabled window. This can run other code, hence the lookup that follows.
    if (focus == window || isChild(window, focus)) setFocus(nullptr);
    if ((r = findWindow(window)) == nullptr) return wasDisabled;
    r->style |= WS_DISABLED;
  } else {
    r->style &= ~WS_DISABLED;
  }
  // Sent after the bit is changed, so a procedure that asks isWindowEnabled sees the new state.
  sendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

bool isWindowEnabled(WindowHandle window) {
  const WindowRecord* r = findWindow(window);
  // Looks at the window's own bit alone; a disabled parent does not show here.
  return r != nullptr && (r->style & WS_DISABLED) == 0;
}

bool isZoomed(WindowHandle window) {
  const WindowRecord* r = findWindow(window);
  return r != nullptr && (r->style & WS_MAXIMIZE) != 0;
}

bool setWindowPos(WindowHandle window, int x, int y, int width, int height, std::uint32_t flags) {
  const WindowRecord* r = findWindow(window);
  if (r == nullptr) return false;
  // Worked out on a copy: limitTrackSize sends a message, and if that destroys the window,
  // placeWindow finds no record and does nothing.
  Rect rect = r->rect;
  // Moves the rectangle with its size kept; the size below then grows from the new left and top.
  if ((flags & SWP_NOMOVE) == 0) rect = rect.offset(x - rect.left, y - rect.top);
  if ((flags & SWP_NOSIZE) == 0) {
    // Negative sizes become 0 before the window's own limits apply.
    const Size size = limitTrackSize(window, {std::max(width, 0), std::max(height, 0)});
    rect.right = rect.left + size.width;
    rect.bottom = rect.top + size.height;
  }
  placeWindow(window, rect, (flags & SWP_NOREDRAW) == 0);
  return true;
}

bool moveWindow(WindowHandle window, int x, int y, int width, int height, bool repaint) {
  return setWindowPos(window, x, y, width, height, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

Rect getWindowRect(WindowHandle window) {
  const WindowRecord* r = findWindow(window);
  if (r == nullptr) return {};
  const WindowRecord* parent = findWindow(r->parent);
  if (parent == nullptr) return r->rect;
  const Point base = clientOriginOnScreen(*parent);
  // A child's rectangle starts from the parent's client corner: with that corner at (101, 121), a
  // child at (10, 10) lies at (111, 131) on the screen.
  return r->rect.offset(base.x, base.y);
}

Rect getClientRect(WindowHandle window) {
  const WindowRecord* r = findWindow(window);
  if (r == nullptr) return {};
  const Rect client = detail::clientRectOf(*r);
  return {0, 0, client.width(), client.height()};
}

Point clientToScreen(WindowHandle window, Point point) {
  const WindowRecord* r = findWindow(window);
  // An unknown window leaves the point as it is; screenToClient does the same.
  if (r == nullptr) return point;
  const Point origin = clientOriginOnScreen(*r);
  return {point.x + origin.x, point.y + origin.y};
}

Point screenToClient(WindowHandle window, Point point) {
  const WindowRecord* r = findWindow(window);
  if (r == nullptr) return point;
  const Point origin = clientOriginOnScreen(*r);
  return {point.x - origin.x, point.y - origin.y};
}

namespace {

WindowHandle deepestAt(const WindowRecord& record, Point screenPoint) {
  const Rect client = getClientRect(record.handle);
  // A point on the frame belongs to the window itself; its children lie in the client area and are
  // not tried.
  if (!client.contains(screenToClient(record.handle, screenPoint))) return record.handle;
  for (WindowHandle child : record.children) {
    const WindowRecord* c = findWindow(child);
    // Hidden and disabled children are passed over, so a point on a disabled button goes to the
    // window around it. Among overlapping children the first in the list wins.
    if ((c->style & WS_VISIBLE) && (c->style & WS_DISABLED) == 0 &&
        getWindowRect(child).contains(screenPoint)) {
      return deepestAt(*c, screenPoint);
    }
  }
  return record.handle;
}

}  // namespace

WindowHandle windowFromPoint(Point screenPoint) {
  for (WindowHandle top : detail::windowSystem().topLevels) {
    const WindowRecord* r = findWindow(top);
    if ((r->exStyle & WS_EX_TRANSPARENT) != 0) continue;  // lets the mouse through
    // A top-level rectangle is already in screen coordinates and needs no conversion. The first
    // hit from the front decides, and windows behind it are not asked.
    if ((r->style & WS_VISIBLE) && r->rect.contains(screenPoint)) return deepestAt(*r, screenPoint);
  }
  return nullptr;
}

}  // namespace qv::platform
