// Copyright Quorvane. All rights reserved.
#include "platform/window/tooltip.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/drawing/color.h"
#include "platform/drawing/device_context.h"
#include "platform/window/class_registry.h"
#include "platform/window/controls.h"
#include "platform/window/input.h"
#include "platform/window/message_loop.h"
#include "platform/window/paint.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace qv::platform {
namespace {

// Runs each tooltip window as a small state machine driven by mouse messages and three timers.
// relayProc, put in place of a tool window's procedure, passes mouse moves to hover, which
// remembers the tool and starts the show timer. When that fires, onTimer either shows the tip or
// forgets the tool; while the tip is up, one timer polls the cursor and another ends the display.
// The state lives in thread-local maps keyed by window, so a tooltip and its tools belong on one
// thread.
constexpr std::uint32_t kTipBackground = rgb(0xFF, 0xFF, 0xE1);
constexpr std::uint32_t kTipBorder = rgb(0x76, 0x76, 0x76);
constexpr std::uint32_t kTipText = rgb(0, 0, 0);
// Inside the one-pixel border, around the text.
constexpr int kPadding = 4;
// How far below the cursor's hot spot the tip lies: under the arrow's picture.
constexpr int kBelowCursor = 20;
// While a tip shows, how often the tooltip looks whether the mouse is still over its tool.
constexpr std::uint32_t kLeaveCheckInterval = 100;
// Timer ids on the tooltip's own window. The show timer is killed at its first tick, the other two
// by hide.
constexpr std::uintptr_t kShowTimer = 1;
constexpr std::uintptr_t kLeaveTimer = 2;
constexpr std::uintptr_t kPopTimer = 3;
constexpr std::uint32_t kDefaultInitialDelay = 500;

// The tooltip's own record of a ToolInfo. The text is copied, so the caller's string need not
// outlive the TTM_ADDTOOLW message.
struct Tool {
  std::uint32_t flags = 0;
  WindowHandle owner = nullptr;
  std::uintptr_t id = 0;
  Rect rect;
  bool callback = false;
  std::wstring text;
  std::intptr_t lParam = 0;

  WindowHandle window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<WindowHandle>(id) : owner; }
};

struct TooltipState {
  std::vector<Tool> tools;
  bool active = true;
  std::uint32_t initialDelay = kDefaultInitialDelay;
  // With the default of 500 ms this gives 100 ms for a reshow and 5000 ms until the tip pops down.
  std::uint32_t reshowDelay = kDefaultInitialDelay / 5;
  std::uint32_t popDelay = kDefaultInitialDelay * 10;
  int maxTipWidth = -1;
  // An index into tools; it stays valid because tools are only appended. It can be set while shown
  // is false: during the initial delay, and after the pop-up delay has hidden the tip.
  std::optional<std::size_t> hovered;  // the tool the mouse came over
  bool shown = false;
};

std::unordered_map<WindowHandle, TooltipState>& tooltips() {
  thread_local std::unordered_map<WindowHandle, TooltipState> states;
  return states;
}

// The pointer survives the adding of other tooltips, since an unordered_map keeps its elements in
// place, but not the erase at WM_NCDESTROY.
TooltipState* stateOf(WindowHandle tooltip) {
  auto& states = tooltips();
  const auto found = states.find(tooltip);
  return found == states.end() ? nullptr : &found->second;
}

// The tool windows a tooltip follows, with the procedures it replaced.
struct Relay {
  WindowHandle tooltip = nullptr;
  WindowProc previous = nullptr;
};

std::unordered_map<WindowHandle, Relay>& relays() {
  thread_local std::unordered_map<WindowHandle, Relay> map;
  return map;
}

// A child of the tool's window counts as the tool. The tip itself does not get in the way, because
// windowFromPoint passes over transparent windows.
bool cursorOver(WindowHandle window) {
  const WindowHandle under = windowFromPoint(getCursorPos());
  return under != nullptr && (under == window || isChild(window, under));
}

// The text of the tool now: its own, or the owner's answer.
std::wstring askText(WindowHandle tooltip, const Tool& tool) {
  if (!tool.callback) return tool.text;
  TooltipTextRequest request;
  request.header = {tooltip, tool.id, TTN_GETDISPINFOW};
  // Points at the zeroed buffer beforehand, so an owner may just fill the buffer, and one that
  // does nothing has answered with an empty text.
  request.text = request.buffer;
  request.flags = tool.flags;
  request.lParam = tool.lParam;
  sendMessage(tool.owner, WM_NOTIFY, tool.id, reinterpret_cast<std::intptr_t>(&request));
  // The callback marker is no readable address, so it is treated like null before a string is made
  // from the pointer.
  if (request.text == nullptr || request.text == kTextCallback) return {};
  return request.text;
}

// Takes the tip down but leaves hovered set, so further moves over the same tool do not bring it
// straight back.
void hide(WindowHandle tooltip, TooltipState& state) {
  killWindowTimer(tooltip, kLeaveTimer);
  killWindowTimer(tooltip, kPopTimer);
  if (state.shown) {
    // Cleared before showWindow, which sends a message to the tooltip.
    state.shown = false;
    showWindow(tooltip, SW_HIDE);
  }
}

// Ends the whole cycle, a pending show included; the next move over any tool starts a new one.
void forget(WindowHandle tooltip, TooltipState& state) {
  killWindowTimer(tooltip, kShowTimer);
  state.hovered.reset();
  hide(tooltip, state);
}

// Sizes the tip around the text and puts it below the cursor, inside the monitor.
void place(WindowHandle tooltip, const TooltipState& state, const std::wstring& text) {
  std::optional<int> wrap;
  // Padding and border take 10 pixels of the width: a maximum of 200 wraps the text at 190, while
  // -1, or anything up to 10, means no wrapping.
  if (state.maxTipWidth > 2 * (kPadding + 1)) wrap = state.maxTipWidth - 2 * (kPadding + 1);
  const Size textSize = windowDeviceContext(tooltip)->measureText(text, kControlFont, wrap);
  const int width = textSize.width + 2 * (kPadding + 1);
  const int height = textSize.height + 2 * (kPadding + 1);
  const Point cursor = getCursorPos();
  const Rect bounds = monitorInfo(monitorFromPoint(cursor, MonitorFallback::nearest)).bounds;
  // The left edge is applied last, so a tip wider than the monitor loses its right end and not its
  // start. With the cursor at 1900, a width of 100 and a right edge of 1920, x becomes 1820.
  const int x = std::max(bounds.left, std::min(cursor.x, bounds.right - width));
  int y = cursor.y + kBelowCursor;
  if (y + height > bounds.bottom) y = cursor.y - height;  // no room below: above the cursor
  setWindowPos(tooltip, x, std::max(bounds.top, y), width, height, SWP_NOACTIVATE);
}

// Shows the hovered tool's text, or nothing when it has none.
void show(WindowHandle tooltip) {
  const TooltipState* asking = stateOf(tooltip);
  if (asking == nullptr || !asking->hovered) return;
  const std::wstring text = askText(tooltip, asking->tools[*asking->hovered]);
  // The owner's answer may have destroyed the tooltip.
  TooltipState* found = stateOf(tooltip);
  if (found == nullptr) return;
  TooltipState& state = *found;
  // Also takes down a tip already showing, when TTM_UPDATE brings an empty answer.
  if (text.empty()) {
    hide(tooltip, state);
    return;
  }
  // paintTip draws the window text, so it is set before the repaint is asked for.
  setWindowText(tooltip, text);
  place(tooltip, state, text);
  invalidateRect(tooltip, nullptr, true);
  // A tip that is already up keeps its running timers, so TTM_UPDATE does not prolong it.
  if (!state.shown) {
    state.shown = true;
    showWindow(tooltip, SW_SHOWNA);
    setWindowTimer(tooltip, kLeaveTimer, kLeaveCheckInterval);
    setWindowTimer(tooltip, kPopTimer, state.popDelay);
  }
}

// The mouse over a tool's window.
void hover(WindowHandle tooltip, WindowHandle toolWindow) {
  TooltipState* state = stateOf(tooltip);
  if (state == nullptr || !state->active) return;
  const auto tool = std::find_if(state->tools.begin(), state->tools.end(),
                                 [&](const Tool& t) { return t.window() == toolWindow; });
  if (tool == state->tools.end()) return;
  const auto index = static_cast<std::size_t>(tool - state->tools.begin());
  // Moves within the same tool must not restart the delay. An empty hovered equals no index.
  if (state->hovered == index) return;
  // Read before forget clears it: by default a tool reached while another tip shows waits 100 ms
  // instead of 500.
  const bool wasShown = state->shown;
  forget(tooltip, *state);
  state->hovered = index;
  setWindowTimer(tooltip, kShowTimer, wasShown ? state->reshowDelay : state->initialDelay);
}

std::intptr_t relayProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  const auto found = relays().find(window);
  if (found == relays().end()) return defWindowProc(window, message, wParam, lParam);
  // A copy, because the calls below can run code that changes the map.
  const Relay relay = found->second;
  switch (message) {
    case WM_MOUSEMOVE: hover(relay.tooltip, window); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // Clears hovered too, so the next move over the tool waits the initial delay again.
      if (TooltipState* state = stateOf(relay.tooltip)) forget(relay.tooltip, *state);
      break;
    default: break;
  }
  const std::intptr_t answer = callWindowProc(relay.previous, window, message, wParam, lParam);
  // Erased after the previous procedure has had WM_NCDESTROY, the last message of a window, which
  // still needs the entry's procedure.
  if (message == WM_NCDESTROY) relays().erase(window);
  return answer;
}

bool addTool(WindowHandle tooltip, TooltipState& state, const ToolInfo* info) {
  if (info == nullptr) return false;
  if (info->size != sizeof(ToolInfo) && info->size != offsetof(ToolInfo, reserved) && info->size != kToolInfoFirstSize) {
    return false;
  }
  Tool tool;
  tool.flags = info->flags;
  tool.owner = info->owner;
  tool.id = info->id;
  tool.rect = info->rect;
  tool.callback = info->text == kTextCallback;
  if (!tool.callback && info->text != nullptr) tool.text = info->text;
  // The first version of the record ends before lParam, so reading it there would go past the
  // caller's memory.
  if (info->size > kToolInfoFirstSize) tool.lParam = info->lParam;
  const WindowHandle toolWindow = tool.window();
  if (!isWindow(toolWindow)) return false;
  // A window is subclassed once. A second time, relayProc would be stored as its own previous
  // procedure and call itself without end.
  if ((tool.flags & TTF_SUBCLASS) && !relays().contains(toolWindow)) {
    const auto previous = reinterpret_cast<WindowProc>(
        setWindowLongPtr(toolWindow, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&relayProc)));
    relays()[toolWindow] = {tooltip, previous};
  }
  state.tools.push_back(std::move(tool));
  return true;
}

// The automatic delay sets all three: 200 gives 200 initial, 40 reshow and 2000 pop-up. A later
// call for one kind changes that one alone.
void setDelay(TooltipState& state, std::uintptr_t which, std::uint32_t milliseconds) {
  switch (which) {
    case TTDT_AUTOMATIC:
      state.initialDelay = milliseconds;
      state.reshowDelay = milliseconds / 5;
      state.popDelay = milliseconds * 10;
      break;
    case TTDT_RESHOW: state.reshowDelay = milliseconds; break;
    case TTDT_AUTOPOP: state.popDelay = milliseconds; break;
    case TTDT_INITIAL: state.initialDelay = milliseconds; break;
    default: break;
  }
}

void onTimer(WindowHandle tooltip, TooltipState& state, std::uintptr_t timer) {
  const bool overTool = state.hovered && cursorOver(state.tools[*state.hovered].window());
  switch (timer) {
    case kShowTimer:
      killWindowTimer(tooltip, kShowTimer);
      if (overTool && state.active) {
        show(tooltip);
      } else {
        // The mouse left during the delay; without forgetting the tool, hover would ignore its
        // return.
        forget(tooltip, state);
      }
      break;
    case kLeaveTimer:
      if (!overTool) forget(tooltip, state);
      break;
    case kPopTimer: hide(tooltip, state); break;
    default: break;
  }
}

void paintTip(WindowHandle tooltip) {
  PaintStruct paint;
  if (DeviceContext* dc = beginPaint(tooltip, paint)) {
    const Rect r = getClientRect(tooltip);
    // The whole area gets the border colour and the inside is painted over, which leaves a
    // one-pixel frame. The text area takes off the same margins that place added.
    dc->fillRect(r, kTipBorder);
    dc->fillRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, kTipBackground);
    const Rect textArea{r.left + 1 + kPadding, r.top + 1 + kPadding, r.right - 1 - kPadding, r.bottom - 1 - kPadding};
    dc->drawText(getWindowText(tooltip), textArea, kControlFont, kTipText, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  }
  endPaint(tooltip, paint);
}

}  // namespace

namespace detail {

std::intptr_t tooltipProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == WM_NCCREATE) {
    // Above every other window, and never in the way of the mouse.
    setWindowLongPtr(window, GWL_EXSTYLE,
                     getWindowLongPtr(window, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TRANSPARENT);
    // The state exists from here until WM_NCDESTROY; messages outside that span go to the default
    // procedure.
    tooltips()[window] = {};
    return 1;
  }
  TooltipState* state = stateOf(window);
  if (state == nullptr) return defWindowProc(window, message, wParam, lParam);
  switch (message) {
    case TTM_ADDTOOLW: return addTool(window, *state, reinterpret_cast<const ToolInfo*>(lParam)) ? 1 : 0;
    case TTM_GETTOOLCOUNT: return static_cast<std::intptr_t>(state->tools.size());
    case TTM_ACTIVATE:
      state->active = wParam != 0;
      if (!state->active) forget(window, *state);
      return 0;
    case TTM_SETDELAYTIME: setDelay(*state, wParam, loWord(static_cast<std::uintptr_t>(lParam))); return 0;
    case TTM_SETMAXTIPWIDTH: {
      const int previous = state->maxTipWidth;
      state->maxTipWidth = static_cast<int>(lParam);
      return previous;
    }
    case TTM_UPDATE:
      if (state->shown) show(window);
      return 0;
    case WM_TIMER: onTimer(window, *state, wParam); return 0;
    case WM_PAINT: paintTip(window); return 0;
    // Reports the background as erased, since paintTip fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY: tooltips().erase(window); return 0;
    default: return defWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace detail
}  // namespace qv::platform
