// Copyright Quorvane. All rights reserved.
// Keyboard and mouse input: the key states, the cursor, mouse-leave tracking, key
// translation into characters, and the input script that stands for the user.
//
// There is no real input device behind this window system: all input comes from a
// script installed on the thread (tests write one). Each step is due a delay after the
// step before it was taken (the first one after the script was installed); a loop takes
// a step when it is due and nothing else is waiting (see message_loop.h), and turns it
// into the messages a user's action gives:
// - mouse messages go to the capture window, or else to the window under the cursor
//   (windowFromPoint), with the key flags (MK_*) in wParam and the point in that
//   window's client coordinates in lParam; nothing goes to a disabled window. A press on
//   a window of an inactive top-level window activates it first. A second press of the
//   same button on the same window within 500 ms and 2 pixels gives the double-click
//   message instead when the window's class has CS_DBLCLKS;
// - the wheel goes to the focus window (or the active window), the delta in the high
//   word of wParam and the cursor's screen point in lParam;
// - keys go to the focus window, or else to the active window: WM_KEYDOWN and WM_KEYUP,
//   or the WM_SYS* pair while Alt is held (and for Alt and F10 themselves);
// - a window that asked for it (trackMouseEvent) gets WM_MOUSELEAVE once the cursor
//   moves off its client area.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/window/geometry.h"
#include "platform/window/message_loop.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

enum class MouseButton { left, right };

struct InputStep {
  enum class Kind { move, press, release, wheel, keyDown, keyUp, pause };
  Kind kind = Kind::pause;
  std::uint32_t delay = 0;  // milliseconds after the step before
  Point point;              // move: the cursor's screen position
  MouseButton button = MouseButton::left;
  int wheelDelta = 0;       // WHEEL_DELTA per notch, positive away from the user
  std::uint32_t key = 0;    // virtual-key code
};

// The steps a user takes, in order. Built by chaining; each step is consumed when taken.
class InputScript {
 public:
  InputScript& move(Point screenPoint, std::uint32_t delay = 0);
  InputScript& press(MouseButton button = MouseButton::left, std::uint32_t delay = 0);
  InputScript& release(MouseButton button = MouseButton::left, std::uint32_t delay = 0);
  // A move to the point, a press and a release.
  InputScript& click(Point screenPoint, MouseButton button = MouseButton::left);
  InputScript& wheel(int delta, std::uint32_t delay = 0);
  InputScript& keyDown(std::uint32_t key, std::uint32_t delay = 0);
  InputScript& keyUp(std::uint32_t key, std::uint32_t delay = 0);
  // A key pressed and released.
  InputScript& key(std::uint32_t key, std::uint32_t delay = 0);
  // Lets time pass: nothing happens for `milliseconds` (timers fire meanwhile).
  InputScript& pause(std::uint32_t milliseconds);

  bool finished() const { return _steps.empty(); }
  std::size_t remaining() const { return _steps.size(); }

  // The next step, and taking it; for the window system's loop.
  const InputStep& next() const { return _steps.front(); }
  InputStep take();

 private:
  InputScript& add(InputStep step);
  std::deque<InputStep> _steps;
};

// Installs a script for the calling thread (not owned; null removes it) and answers the
// one it replaces. Installing one measures its first delay from now.
InputScript* setInputScript(InputScript* script);

// Whether a user can still act on the calling thread's windows: only an input script
// brings input here. A modal loop without it has nobody to wait for.
bool inputCanArrive();

// For WM_KEYDOWN and WM_SYSKEYDOWN of a key that types a character, queues WM_CHAR (or
// WM_SYSCHAR) with it to be taken next; answers whether it did. Letters come in lower
// case unless Shift is held, and as control characters 1 to 26 with Ctrl.
bool translateMessage(const Message& message);

// Negative (bit 15 set) while the key or mouse button is down, as of the last input
// step taken.
std::int16_t getKeyState(std::uint32_t key);
Point getCursorPos();

struct TrackMouseEvent {
  std::uint32_t flags = 0;  // TME_LEAVE, optionally with TME_CANCEL
  WindowHandle window = nullptr;
  std::uint32_t hoverTime = HOVER_DEFAULT;
};
// Asks for one WM_MOUSELEAVE when the cursor leaves the window's client area; at once
// when the cursor is not over it now. TME_CANCEL withdraws the request.
bool trackMouseEvent(const TrackMouseEvent& request);

}  // namespace qv::platform
