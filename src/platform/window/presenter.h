// Copyright Quorvane. All rights reserved.
// What puts the thread's top-level windows on a real display.
//
// Without a presenter the windows exist only as their offscreen surfaces and all input
// comes from an input script; a loop with nothing left to wait for stops (dialogs then
// answer cancelled). A presenter installed on the thread hears of every top-level window
// that is shown, hidden, moved, sized, repainted or destroyed, and feeds the display's
// input back as the window system's messages (deliverUserInput, postMessage). The message
// loop then also waits on the display: a loop with shown windows waits for the user.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/window/geometry.h"
#include "platform/window/input.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // A top-level window became visible or hidden.
  virtual void windowShown(WindowHandle window, bool visible) = 0;
  // A top-level window's rectangle changed (its client area on the screen is new).
  virtual void windowPlaced(WindowHandle window) = 0;
  // Part of a top-level window's surface was painted (client coordinates).
  virtual void windowPainted(WindowHandle window, const Rect& area) = 0;
  // A top-level window's text (its title) changed.
  virtual void windowRetitled(WindowHandle window) = 0;
  // A top-level window is about to go; its record still answers.
  virtual void windowDestroyed(WindowHandle window) = 0;

  // Whether `window`, which is no window of this window system, names a window of the
  // display (a host's window that may own the thread's dialogs).
  virtual bool isForeignWindow(WindowHandle window) = 0;
  // Where such a window lies on the screen; empty when it names none.
  virtual Rect foreignWindowRect(WindowHandle window) = 0;
  // Whether the display has something to show or wait for (a window is mapped).
  virtual bool hasShownWindows() const = 0;

  // Puts what was painted on the display, then turns the display's next event into
  // messages; with `timeout` (milliseconds, none: for ever) waits that long for it.
  // Answers whether an event came.
  virtual bool pumpEvents(std::optional<std::uint64_t> timeout) = 0;
};

// Installs the calling thread's presenter (not owned; null removes it) and answers the
// one it replaces.
Presenter* setPresenter(Presenter* presenter);
Presenter* currentPresenter();

// Turns one step of real input into the messages a script's step would give (see
// input.h); the step's delay is ignored.
void deliverUserInput(const InputStep& step);

}  // namespace qv::platform
