// Copyright Quorvane. All rights reserved.
#include "platform/window/input.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "platform/window/focus.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_state.h"

namespace qv::platform {
namespace {

// The system's double-click limits: the time between the presses and the distance the
// cursor may move in each direction.
constexpr std::uint64_t kDoubleClickTime = 500;
constexpr int kDoubleClickDistance = 2;

// The press that the next one is compared with to recognise a double click. A null window means
// there is none, and then no press matches.
struct LastPress {
  WindowHandle window = nullptr;
  MouseButton button = MouseButton::left;
  Point point;
  std::uint64_t time = 0;
};

struct InputState {
  // Not owned: the script must stay alive until setInputScript replaces it.
  InputScript* script = nullptr;
  // The next step's delay counts from here.
  std::uint64_t lastStepTime = 0;
  Point cursor;
  // Indexed by virtual key code. The mouse buttons are kept here too, under VK_LBUTTON and
  // VK_RBUTTON.
  std::array<bool, 256> keys{};
  WindowHandle tracked = nullptr;  // waits for WM_MOUSELEAVE
  LastPress lastPress;
};

// One state per thread, so each thread has its own script, cursor and keys.
InputState& inputState() {
  thread_local InputState state;
  return state;
}

bool keyDown(std::uint32_t key) { return key < 256 && inputState().keys[key]; }

std::uintptr_t mouseKeyFlags() {
  return (keyDown(VK_LBUTTON) ? MK_LBUTTON : 0) | (keyDown(VK_RBUTTON) ? MK_RBUTTON : 0) |
         (keyDown(VK_SHIFT) ? MK_SHIFT : 0) | (keyDown(VK_CONTROL) ? MK_CONTROL : 0);
}

std::uint32_t buttonKey(MouseButton b) { return b == MouseButton::left ? VK_LBUTTON : VK_RBUTTON; }

bool overClientArea(WindowHandle window, Point screenPoint) {
  // The window must be the topmost one at the point, so a spot covered by a child or another
  // window does not count, nor does the window's own frame.
  return windowFromPoint(screenPoint) == window &&
         getClientRect(window).contains(screenToClient(window, screenPoint));
}

void checkLeave(InputState& state) {
  if (state.tracked != nullptr && !overClientArea(state.tracked, state.cursor)) {
    // Tracking is cleared as the message is posted, so one request gives one WM_MOUSELEAVE and the
    // window must ask again.
    postMessage(std::exchange(state.tracked, nullptr), WM_MOUSELEAVE, 0, 0);
  }
}

// The window a mouse message goes to: the capture window, else the enabled window under
// the cursor.
WindowHandle mouseTarget(const InputState& state) {
  if (const WindowHandle capture = getCapture()) return capture;
  const WindowHandle under = windowFromPoint(state.cursor);
  return isWindowEnabled(under) ? under : nullptr;
}

void postMouse(WindowHandle target, std::uint32_t message, const InputState& state) {
  // Under capture the cursor may be outside the target, so these coordinates can be negative or
  // larger than the client area.
  const Point client = screenToClient(target, state.cursor);
  postMessage(target, message, mouseKeyFlags(), makeLParam(client.x, client.y));
}

bool isDoubleClick(const LastPress& last, WindowHandle target, MouseButton button, Point point,
                   std::uint64_t now) {
  // The window class must ask for double clicks with CS_DBLCLKS. After a press at (10, 10) at time
  // 1000, one at (12, 9) at time 1400 qualifies; at time 1501 it is too late.
  return (getClassLongPtr(target, GCL_STYLE) & CS_DBLCLKS) != 0 && last.window == target &&
         last.button == button && now - last.time <= kDoubleClickTime &&
         std::abs(point.x - last.point.x) <= kDoubleClickDistance &&
         std::abs(point.y - last.point.y) <= kDoubleClickDistance;
}

void deliverPress(InputState& state, MouseButton button, std::uint64_t now) {
  // Recorded before anything is posted, so the message's own flags include this button.
  // deliverRelease clears it first in the same way, so the release message leaves it out.
  state.keys[buttonKey(button)] = true;
  const WindowHandle target = mouseTarget(state);
  if (target == nullptr) return;
  // While a window has the capture, a press activates nothing. Activation sends its messages at
  // once, so they are handled before the posted press.
  if (getCapture() == nullptr && getRootWindow(target) != getActiveWindow()) {
    setActiveWindow(target);
  }
  const bool left = button == MouseButton::left;
  if (isDoubleClick(state.lastPress, target, button, state.cursor, now)) {
    state.lastPress = {};  // a third press starts a new pair
    postMouse(target, left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK, state);
    return;
  }
  state.lastPress = {target, button, state.cursor, now};
  // The first press of a pair arrives as an ordinary button-down message; only the second is
  // replaced by the double-click message.
  postMouse(target, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, state);
}

void deliverRelease(InputState& state, MouseButton button) {
  state.keys[buttonKey(button)] = false;
  if (const WindowHandle target = mouseTarget(state)) {
    postMouse(target, button == MouseButton::left ? WM_LBUTTONUP : WM_RBUTTONUP, state);
  }
}

WindowHandle keyTarget() {
  const WindowHandle focus = getFocus();
  // Without a focus window the keys go to the active window, so its shortcuts still work.
  return focus ? focus : getActiveWindow();
}

// Flag bits in the lParam of a key message. The low word holds the repeat count, which deliverKey
// sets to 1.
constexpr std::intptr_t kAltContext = std::intptr_t{1} << 29;
constexpr std::intptr_t kWasDown = std::intptr_t{1} << 30;
constexpr std::intptr_t kReleasing = std::intptr_t{1} << 31;

void deliverKey(InputState& state, std::uint32_t key, bool down) {
  if (key >= 256) return;
  // Read before it is overwritten: a key that goes down while already down is an automatic repeat.
  const bool wasDown = state.keys[key];
  state.keys[key] = down;
  const WindowHandle target = keyTarget();
  if (target == nullptr) return;
  // When Alt itself is released its entry is already cleared, so the second test keeps that
  // message a WM_SYSKEYUP.
  const bool alt = state.keys[VK_MENU] || (!down && key == VK_MENU);
  const bool system = alt || key == VK_F10;
  std::intptr_t lParam = 1 | (alt ? kAltContext : 0);
  // Releasing a key without Alt gives 0xC0000001 in the low 32 bits; a repeated press gives
  // 0x40000001.
  if (!down) lParam |= kWasDown | kReleasing;
  if (down && wasDown) lParam |= kWasDown;
  const std::uint32_t message =
      down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  postMessage(target, message, key, lParam);
}

void deliver(InputState& state, const InputStep& step, std::uint64_t now) {
  switch (step.kind) {
    case InputStep::Kind::move: {
      state.cursor = step.point;
      // Runs after the cursor has moved and before the move is posted, so a window learns that the
      // mouse left before the next one sees it arrive.
      checkLeave(state);
      if (const WindowHandle target = mouseTarget(state)) postMouse(target, WM_MOUSEMOVE, state);
      break;
    }
    case InputStep::Kind::press: deliverPress(state, step.button, now); break;
    case InputStep::Kind::release: deliverRelease(state, step.button); break;
    case InputStep::Kind::wheel:
      // The wheel follows the keyboard focus, not the cursor, and its lParam carries screen
      // coordinates, unlike the other mouse messages.
      if (const WindowHandle target = keyTarget()) {
        postMessage(target, WM_MOUSEWHEEL,
                    makeWParam(static_cast<std::uint32_t>(mouseKeyFlags()),
                               static_cast<std::uint32_t>(step.wheelDelta)),
                    makeLParam(state.cursor.x, state.cursor.y));
      }
      break;
    case InputStep::Kind::keyDown: deliverKey(state, step.key, true); break;
    case InputStep::Kind::keyUp: deliverKey(state, step.key, false); break;
    // Nothing to deliver: the pause is the step's delay, which has passed by now.
    case InputStep::Kind::pause: break;
  }
}

// The character a key types, 0 for none.
wchar_t characterOf(std::uint32_t key) {
  const bool shift = keyDown(VK_SHIFT);
  if (key >= 'A' && key <= 'Z') {
    // Control with a letter gives its control character, whatever Shift is: Ctrl+C gives 3.
    if (keyDown(VK_CONTROL)) return static_cast<wchar_t>(key - 'A' + 1);
    return static_cast<wchar_t>(shift ? key : key - 'A' + 'a');
  }
  // Digits ignore Shift, so Shift+1 still types 1.
  if (key >= '0' && key <= '9') return static_cast<wchar_t>(key);
  switch (key) {
    case VK_SPACE: return L' ';
    case VK_RETURN: return L'\r';
    case VK_TAB: return L'\t';
    case VK_BACK: return L'\b';
    case VK_ESCAPE: return L'\x1b';
    default: return 0;
  }
}

InputStep stepOf(InputStep::Kind kind, std::uint32_t delay) {
  InputStep step;
  step.kind = kind;
  step.delay = delay;
  return step;
}

}  // namespace

InputScript& InputScript::add(InputStep step) {
  _steps.push_back(step);
  return *this;
}

InputScript& InputScript::move(Point p, std::uint32_t delay) {
  InputStep step = stepOf(InputStep::Kind::move, delay);
  step.point = p;
  return add(step);
}
InputScript& InputScript::press(MouseButton b, std::uint32_t delay) {
  InputStep step = stepOf(InputStep::Kind::press, delay);
  step.button = b;
  return add(step);
}
InputScript& InputScript::release(MouseButton b, std::uint32_t delay) {
  InputStep step = stepOf(InputStep::Kind::release, delay);
  step.button = b;
  return add(step);
}
InputScript& InputScript::click(Point p, MouseButton b) { return move(p).press(b).release(b); }
InputScript& InputScript::wheel(int delta, std::uint32_t delay) {
  InputStep step = stepOf(InputStep::Kind::wheel, delay);
  step.wheelDelta = delta;
  return add(step);
}
InputScript& InputScript::keyDown(std::uint32_t k, std::uint32_t delay) {
  InputStep step = stepOf(InputStep::Kind::keyDown, delay);
  step.key = k;
  return add(step);
}
InputScript& InputScript::keyUp(std::uint32_t k, std::uint32_t delay) {
  InputStep step = stepOf(InputStep::Kind::keyUp, delay);
  step.key = k;
  return add(step);
}
// The delay applies before the key goes down; the release uses keyUp's default.
InputScript& InputScript::key(std::uint32_t k, std::uint32_t delay) { return keyDown(k, delay).keyUp(k); }
InputScript& InputScript::pause(std::uint32_t milliseconds) {
  return add(stepOf(InputStep::Kind::pause, milliseconds));
}

// The script must not be finished, since taking from an empty queue is undefined.
InputStep InputScript::take() {
  InputStep step = _steps.front();
  _steps.pop_front();
  return step;
}

InputScript* setInputScript(InputScript* script) {
  InputState& state = inputState();
  // Restarts the clock, so the first step's delay counts from the installation and not from the
  // last step of an earlier script.
  state.lastStepTime = currentLoopTime();
  return std::exchange(state.script, script);
}

bool translateMessage(const Message& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
  const wchar_t c = characterOf(static_cast<std::uint32_t>(message.wParam));
  if (c == 0) return false;
  // The character message carries the lParam of its key message, and the system variant stays a
  // system message.
  detail::postNext(message.window, message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                   static_cast<std::uintptr_t>(c), message.lParam);
  return true;
}

std::int16_t getKeyState(std::uint32_t key) {
  // The high bit makes the value negative, which is what dialogKey tests for Shift. The toggle bit
  // is not reported.
  return keyDown(key) ? static_cast<std::int16_t>(0x8000) : std::int16_t{0};
}

Point getCursorPos() { return inputState().cursor; }

bool trackMouseEvent(const TrackMouseEvent& request) {
  InputState& state = inputState();
  if (request.flags & TME_CANCEL) {
    // A cancel for a window that is not the tracked one changes nothing, yet still answers true.
    if (state.tracked == request.window) state.tracked = nullptr;
    return true;
  }
  if ((request.flags & TME_LEAVE) == 0 || !isWindow(request.window)) return false;
  // With the cursor already outside, no later move would count as leaving, so the message is
  // posted at once.
  if (!overClientArea(request.window, state.cursor)) {
    postMessage(request.window, WM_MOUSELEAVE, 0, 0);
  } else {
    // One window is tracked at a time; a new request replaces the previous one.
    state.tracked = request.window;
  }
  return true;
}

bool inputCanArrive() { return detail::inputScriptInstalled(); }

namespace detail {

bool inputScriptInstalled() { return inputState().script != nullptr; }

std::optional<std::uint64_t> nextInputDue() {
  const InputState& state = inputState();
  if (state.script == nullptr || state.script->finished()) return std::nullopt;
  // Due times follow the actual delivery of the previous step: delivered at 2000, a delay of 50
  // gives 2050, so a late step pushes back the ones after it.
  return state.lastStepTime + state.script->next().delay;
}

void deliverInputStep() {
  InputState& state = inputState();
  // Call this only when nextInputDue has given a time, as the script is used unchecked. The step
  // is taken out first, because delivering it can run window procedures that touch the script.
  const InputStep step = state.script->take();
  state.lastStepTime = currentLoopTime();
  deliver(state, step, state.lastStepTime);
}

void forgetWindowInput(WindowHandle window) {
  InputState& state = inputState();
  // Otherwise checkLeave could post to a window that is gone, and a later press could pair with
  // one made in it.
  if (state.tracked == window) state.tracked = nullptr;
  if (state.lastPress.window == window) state.lastPress = {};
}

}  // namespace detail
}  // namespace qv::platform
