// Copyright Quorvane. All rights reserved.
// The thread message queue and dispatch loop of our window system, with timers that
// need no window.
//
// Every thread has its own queue, made on first use; only that thread posts to it and
// runs its loop (in the plug-ins, the host's user-interface thread). Each step of a loop
// takes, in this order of priority: the oldest posted message, then a quit request, then
// the armed timer that fell due first (timers due at the same moment in the order they
// were armed). Timer ticks never pile up: a timer that is late fires once and is armed
// again from the moment it fired. A timer callback or message handler may post, arm and
// kill timers, or run a nested loop.
//
// Time is the thread's clock in milliseconds. Tests install a clock of their own so that
// waiting for the next timer steps time forward at once and every run is deterministic.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/window/window_handle.h"

namespace qv::platform {

// The message number a timer callback receives.
inline constexpr std::uint32_t kTimerMessage = 0x0113;

// Shorter intervals are raised to this, so that a zero interval cannot spin a loop.
inline constexpr std::uint32_t kMinimumTimerElapse = 10;

struct Message {
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::uint32_t time = 0;  // the clock's low 32 bits when the message was taken
};

// Called for each tick with no window, the timer message, the timer's id and the time.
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

void postThreadMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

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
