// Copyright Quorvane. All rights reserved.
// The thread message queue and dispatch loop of our window system, and its timers.
//
// Every thread has its own queue, made on first use; only that thread posts to it and
// runs its loop (in the plug-ins, the host's user-interface thread). Each step of a loop
// takes, in this order of priority: the oldest posted message, then a quit request, then
// a WM_PAINT for the first window (parents before children) that has something to
// repaint, then the armed timer that fell due first (timers due at the same moment in the
// order they were armed), then the next step of the thread's input script when it is due
// (see input.h; its input becomes posted messages). Timer ticks never pile up: a timer
// that is late fires once and is armed again from the moment it fired. A procedure,
// timer callback or message handler may post, arm and kill timers, or run a nested loop.
//
// A loop that finds nothing to do waits on the clock for the next timer or input step.
// Where nothing can come any more it stops waiting: getMessage() answers false. With an
// input script installed a loop never waits past the script's end: the script was meant
// to finish what the loop waits for, so running out is reported as a programming error
// (the test fails) and getMessage() answers false, instead of the loop ticking timers
// forever.
//
// Time is the thread's clock in milliseconds. Tests install a clock of their own so that
// waiting steps time forward at once and every run is deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/window/messages.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

// The message number a timer callback receives.
inline constexpr std::uint32_t kTimerMessage = WM_TIMER;

// Shorter intervals are raised to this, so that a zero interval cannot spin a loop.
inline constexpr std::uint32_t kMinimumTimerElapse = 10;

struct Message {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::uint32_t time = 0;  // the clock's low 32 bits when the message was taken
  WindowHandle window = nullptr;  // null for a message to the thread
};

// Called for each tick of a timer without window with no window, the timer message, the
// timer's id and the time.
using TimerCallback = void (*)(WindowHandle window, std::uint32_t message, std::uintptr_t id,
                               std::uint32_t time);

// Receives the messages posted to the thread; without one they are dropped, as messages
// without a window have nobody else to go to.
using ThreadMessageHandler = std::function<void(const Message&)>;

class LoopClock {
 public:
  virtual ~LoopClock() = default;
  virtual std::uint64_t now() = 0;
  // Returns once now() has reached `time`.
  virtual void sleepUntil(std::uint64_t time) = 0;
};

// Replaces the calling thread's clock (not owned; null restores the steady clock). Timer
// due times belong to the clock that armed them, so the thread must have no timers then.
void setThreadClock(LoopClock* clock);

// Arms a timer of the calling thread that calls `callback` every `elapse` milliseconds.
// Answers its id, unique in the process and never 0; 0 when `callback` is null.
std::uintptr_t setTimer(std::uint32_t elapse, TimerCallback callback);

// Disarms a timer of the calling thread; answers false when it has no timer `id`.
bool killTimer(std::uintptr_t id);

// Arms (or re-arms with the new interval) the timer `id` of a window, which delivers
// WM_TIMER with wParam `id` to the window. Answers `id`; 0 when the window is no window
// or `id` is 0. The window's timers die with it.
std::uintptr_t setWindowTimer(WindowHandle window, std::uintptr_t id, std::uint32_t elapse);
bool killWindowTimer(WindowHandle window, std::uintptr_t id);

// The thread's clock now.
std::uint64_t currentLoopTime();

// Calls the window's procedure at once and answers its result; 0 when the handle names
// no window (a destroyed one included), and then no procedure runs.
std::intptr_t sendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam);
// Queues a message for the window; false when the handle names no window.
bool postMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                 std::intptr_t lParam);
void postThreadMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// Takes the next message, waiting for one. False for a quit request (the message is then
// WM_QUIT with the exit code in wParam) or when nothing can come any more.
bool getMessage(Message& message);
// getMessage for a modal loop. While no user input can arrive (inputCanArrive, input.h)
// it takes only what is due now and answers false once nothing is: waiting on timers
// instead could last forever (a blinking caret re-arms for as long as it shows), and
// nobody could end the loop.
bool getModalMessage(Message& message);
// Looks at the next message that is due now without waiting; `remove` takes it. A quit
// request is answered as WM_QUIT. False when nothing is due.
bool peekMessage(Message& message, bool remove);
// Hands a message to its window's procedure, to a timer's callback, or, without a
// window, to the thread's message handler. Answers the procedure's result.
std::intptr_t dispatchMessage(const Message& message);

// Asks the running loop to end with `exitCode`, once the posted messages are dispatched.
void postQuitMessage(int exitCode);

// Answers the handler it replaces.
ThreadMessageHandler setThreadMessageHandler(ThreadMessageHandler handler);

// Dispatches everything that is due now, without waiting. Answers the exit code of a quit
// request when it took one (and stops there), otherwise nothing.
std::optional<int> pumpUntilIdle();

// Dispatches messages, waiting on the clock for the next timer, until a quit request, and
// answers its exit code. With nothing posted and no timer armed nothing could ever wake
// the loop: that is reported as a programming error and answers -1.
int runUntilQuit();

}  // namespace qv::platform
