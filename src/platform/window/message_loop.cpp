// Copyright Quorvane. All rights reserved.
#include "platform/window/message_loop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

#include "base/assertion.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/window_state.h"

namespace qv::platform {
namespace {

// Runs the calling thread's message queue: it stores posted messages, timers and a quit request,
// picks the next message and hands it to a window procedure, timer callback or thread handler. All
// of it goes through take, which getMessage, peekMessage and runUntilQuit call with different wait
// and remove settings. The state is one ThreadQueue per thread, so nothing but the timer id
// counter needs guarding. Timers, paints and quits are not stored as messages but made up when
// their turn comes, and time is read from a replaceable clock.
class SteadyClock final : public LoopClock {
 public:
  std::uint64_t now() override {
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
  }
  void sleepUntil(std::uint64_t time) override {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::milliseconds(time)));
  }
};

SteadyClock& steadyClock() {
  static SteadyClock clock;
  return clock;
}

struct ArmedTimer {
  WindowHandle window = nullptr;  // null: a thread timer with a callback
  std::uintptr_t id = 0;
  std::uint32_t elapse = 0;
  std::uint64_t due = 0;
  // With two timers due at 100, orders 3 and 4, the first goes out and is armed again with order
  // 5, so they take turns.
  std::uint64_t armedOrder = 0;  // breaks ties between timers due at the same moment
  TimerCallback callback = nullptr;
};

// Ids are unique across threads: the timer registry above this layer is process-wide and
// finds a firing timer by its id alone.
std::atomic<std::uintptr_t> lastTimerId{0};

struct ThreadQueue {
  LoopClock* clock = &steadyClock();
  std::deque<Message> posted;
  // Kept apart from the posted messages so that those are all taken first, even ones posted after
  // the quit request.
  std::optional<int> quitCode;
  std::vector<ArmedTimer> timers;
  std::uint64_t armCount = 0;
  ThreadMessageHandler handler;

  // Gives the end iterator when no timer is armed.
  std::vector<ArmedTimer>::iterator firstDue() {
    return std::min_element(timers.begin(), timers.end(), [](const auto& a, const auto& b) {
      return std::pair(a.due, a.armedOrder) < std::pair(b.due, b.armedOrder);
    });
  }

  // Counts from the moment of taking, not from the old due time, so late timers do not pile up. A
  // timer of 10 ms due at 100 but taken at 137 is next due at 147 and gives one message, not four.
  void arm(ArmedTimer& timer, std::uint64_t now) {
    timer.due = now + timer.elapse;
    timer.armedOrder = ++armCount;
  }

  std::vector<ArmedTimer>::iterator find(WindowHandle window, std::uintptr_t id) {
    return std::find_if(timers.begin(), timers.end(), [&](const ArmedTimer& t) {
      return t.window == window && t.id == id;
    });
  }
};

ThreadQueue& threadQueue() {
  thread_local ThreadQueue queue;
  return queue;
}

// Keeps the low 32 bits, so the message time wraps to 0 after about 49.7 days of milliseconds.
std::uint32_t tickCount(std::uint64_t time) { return static_cast<std::uint32_t>(time); }

enum class Take { message, quit, nothing, scriptEnded };

// Finds the next message by the priorities of the header, waiting on the clock when
// `wait` is set. Nothing of the queue is held while a procedure runs, so procedures may
// change the queue freely.
Take take(ThreadQueue& queue, Message& out, bool wait, bool remove) {
  for (;;) {
    const std::uint64_t now = queue.clock->now();
    if (!queue.posted.empty()) {
      out = queue.posted.front();
      out.time = tickCount(now);
      // When only peeking, the message stays in the queue and the same one is answered next time.
      if (remove) queue.posted.pop_front();
      return Take::message;
    }
    if (queue.quitCode) {
      out = {WM_QUIT, static_cast<std::uintptr_t>(*queue.quitCode), 0, tickCount(now), nullptr};
      if (remove) queue.quitCode.reset();
      return Take::quit;
    }
    if (const WindowHandle window = detail::nextWindowToPaint()) {
      out = {WM_PAINT, 0, 0, tickCount(now), window};
      // There is no queue entry to remove, so the remove setting has no effect on a paint.
      return Take::message;
    }
    const auto timer = queue.firstDue();
    if (timer != queue.timers.end() && timer->due <= now) {
      out = {WM_TIMER, timer->id, reinterpret_cast<std::intptr_t>(timer->callback), tickCount(now),
             timer->window};
      // A timer that is only peeked at is not armed again and stays due.
      if (remove) queue.arm(*timer, now);
      return Take::message;
    }
    const std::optional<std::uint64_t> inputDue = detail::nextInputDue();
    if (inputDue && *inputDue <= now) {
      detail::deliverInputStep();
      // Starts over with a fresh time, since the step may have posted messages or changed timers,
      // and the iterator found above may no longer be valid. Input steps are delivered even when
      // the caller only peeks.
      continue;
    }
    if (!wait) return Take::nothing;
    const bool scripted = detail::inputScriptInstalled();
    // Armed timers do not keep a waiting loop alive once the script has run out; otherwise a
    // repeating timer would hold it forever.
    if (scripted && !inputDue) {
      QV_ASSERT(false, "input script ended while a message loop waits for input");
      return Take::scriptEnded;
    }
    std::optional<std::uint64_t> wake = inputDue;
    // Sleeps until the earlier of the two: input due at 500 and a timer at 300 give 300. With no
    // input due, the timer's own time is used.
    if (timer != queue.timers.end()) wake = std::min(wake.value_or(timer->due), timer->due);
    // Neither input nor a timer is to come, so a wait would never end.
    if (!wake) return Take::nothing;
    queue.clock->sleepUntil(*wake);
  }
}

}  // namespace

// Due times are absolute on the clock that armed them and would mean nothing on another, so the
// clock is changed only while no timer is armed. Null brings back the steady clock; the clock is
// not owned and must outlive its use here.
void setThreadClock(LoopClock* clock) {
  ThreadQueue& queue = threadQueue();
  QV_ASSERT(queue.timers.empty(), "thread clock replaced while timers are armed");
  queue.clock = clock ? clock : &steadyClock();
}

std::uint64_t currentLoopTime() { return threadQueue().clock->now(); }

std::uintptr_t setTimer(std::uint32_t elapse, TimerCallback callback) {
  if (!QV_ASSERT(callback != nullptr, "timer armed without a callback")) return 0;
  ThreadQueue& queue = threadQueue();
  ArmedTimer timer;
  timer.id = ++lastTimerId;
  timer.elapse = std::max(elapse, kMinimumTimerElapse);
  timer.callback = callback;
  queue.arm(timer, queue.clock->now());
  queue.timers.push_back(timer);
  return timer.id;
}

bool killTimer(std::uintptr_t id) { return killWindowTimer(nullptr, id); }

// Setting the same window and id again restarts that timer with the new interval instead of adding
// a second. An id of 0 is refused because 0 is the answer for failure.
std::uintptr_t setWindowTimer(WindowHandle window, std::uintptr_t id, std::uint32_t elapse) {
  if (detail::findWindow(window) == nullptr || id == 0) return 0;
  ThreadQueue& queue = threadQueue();
  auto timer = queue.find(window, id);
  if (timer == queue.timers.end()) {
    // The callback stays null, which makes the tick go to the window's procedure when dispatched.
    queue.timers.push_back({window, id});
    // Adding may move the vector's storage, so the iterator is taken anew.
    timer = std::prev(queue.timers.end());
  }
  timer->elapse = std::max(elapse, kMinimumTimerElapse);
  queue.arm(*timer, queue.clock->now());
  return id;
}

// No tick is left in the queue afterwards, as timer messages are made only when taken. A null
// window names the callback timers, which is how killTimer uses it.
bool killWindowTimer(WindowHandle window, std::uintptr_t id) {
  ThreadQueue& queue = threadQueue();
  const auto found = queue.find(window, id);
  if (found == queue.timers.end()) return false;
  queue.timers.erase(found);
  return true;
}

void detail::forgetWindowTimers(WindowHandle window) {
  auto& timers = threadQueue().timers;
  std::erase_if(timers, [window](const ArmedTimer& t) { return t.window == window; });
}

// Calls the procedure directly, ahead of everything queued. The answer 0 can mean either a missing
// window or the procedure's own result.
std::intptr_t sendMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam) {
  const detail::WindowRecord* record = detail::findWindow(window);
  if (record == nullptr) return 0;
  return record->procedure(window, message, wParam, lParam);
}

bool postMessage(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                 std::intptr_t lParam) {
  if (detail::findWindow(window) == nullptr) return false;
  threadQueue().posted.push_back({message, wParam, lParam, 0, window});
  return true;
}

// Goes in front of all posted messages, so several calls in a row come out in reverse order.
void detail::postNext(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) {
  threadQueue().posted.push_front({message, wParam, lParam, 0, window});
}

void postThreadMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  threadQueue().posted.push_back({message, wParam, lParam, 0, nullptr});
}

// A second request before the first is taken replaces its exit code.
void postQuitMessage(int exitCode) { threadQueue().quitCode = exitCode; }

// Answers the handler it replaces, so a caller can put it back later.
ThreadMessageHandler setThreadMessageHandler(ThreadMessageHandler handler) {
  return std::exchange(threadQueue().handler, std::move(handler));
}

// False covers more than a quit: it also comes when the script has ended or nothing can arrive,
// and then the message is left untouched.
bool getMessage(Message& message) {
  return take(threadQueue(), message, true, true) == Take::message;
}

// Without a script the loop takes only what is ready now and does not sleep for later timers. The
// message is cleared when nothing is ready, so a caller testing for WM_QUIT after false sees no
// leftover.
bool getModalMessage(Message& message) {
  if (inputCanArrive()) return getMessage(message);
  if (!peekMessage(message, true)) {
    message = {};
    return false;
  }
  return message.message != WM_QUIT;
}

bool peekMessage(Message& message, bool remove) {
  const Take taken = take(threadQueue(), message, false, remove);
  return taken == Take::message || taken == Take::quit;
}

std::intptr_t dispatchMessage(const Message& message) {
  // A nonzero lParam is the callback of a thread timer; window timers carry 0 and go on to their
  // window.
  if (message.message == WM_TIMER && message.lParam != 0) {
    reinterpret_cast<TimerCallback>(message.lParam)(message.window, WM_TIMER, message.wParam,
                                                    message.time);
    return 0;
  }
  if (message.window != nullptr) {
    return sendMessage(message.window, message.message, message.wParam, message.lParam);
  }
  // The handler is copied before the call, so it may replace itself while running.
  if (ThreadMessageHandler handler = threadQueue().handler) handler(message);
  return 0;
}

// Also handles messages posted during dispatch, but does not wait for timers due later. A quit is
// consumed and its code answered; an empty answer means the queue ran dry.
std::optional<int> pumpUntilIdle() {
  Message message;
  while (peekMessage(message, true)) {
    if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
    dispatchMessage(message);
  }
  return std::nullopt;
}

// Answers -1 when the loop ends without a quit, which looks the same as a quit posted with -1.
int runUntilQuit() {
  Message message;
  for (;;) {
    switch (take(threadQueue(), message, true, true)) {
      case Take::message: dispatchMessage(message); break;
      case Take::quit: return static_cast<int>(message.wParam);
      case Take::nothing:
        QV_ASSERT(false, "message loop has nothing to wait for");
        return -1;
      case Take::scriptEnded: return -1;
    }
  }
}

}  // namespace qv::platform
