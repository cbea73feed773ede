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

namespace qv::platform {
namespace {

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
  std::uintptr_t id = 0;
  std::uint32_t elapse = 0;
  std::uint64_t due = 0;
  std::uint64_t armedOrder = 0;  // breaks ties between timers due at the same moment
  TimerCallback callback = nullptr;
};

// Ids are unique across threads: the timer registry above this layer is process-wide and
// finds a firing timer by its id alone.
std::atomic<std::uintptr_t> lastTimerId{0};

struct ThreadQueue {
  LoopClock* clock = &steadyClock();
  std::deque<Message> posted;
  std::optional<int> quitCode;
  std::vector<ArmedTimer> timers;
  std::uint64_t armCount = 0;
  ThreadMessageHandler handler;

  std::vector<ArmedTimer>::iterator firstDue() {
    return std::min_element(timers.begin(), timers.end(), [](const auto& a, const auto& b) {
      return std::pair(a.due, a.armedOrder) < std::pair(b.due, b.armedOrder);
    });
  }

  void arm(ArmedTimer& timer, std::uint64_t now) {
    timer.due = now + timer.elapse;
    timer.armedOrder = ++armCount;
  }
};

ThreadQueue& threadQueue() {
  thread_local ThreadQueue queue;
  return queue;
}

std::uint32_t tickCount(std::uint64_t time) { return static_cast<std::uint32_t>(time); }

enum class Step { Idle, Dispatched, Quit };

// Takes the next message that is due now and dispatches it. Nothing of the queue is held
// while a handler or callback runs, so they may change the queue freely.
Step dispatchNext(ThreadQueue& queue) {
  const std::uint64_t now = queue.clock->now();
  if (!queue.posted.empty()) {
    Message message = queue.posted.front();
    queue.posted.pop_front();
    message.time = tickCount(now);
    if (ThreadMessageHandler handler = queue.handler) handler(message);
    return Step::Dispatched;
  }
  if (queue.quitCode) return Step::Quit;
  const auto timer = queue.firstDue();
  if (timer == queue.timers.end() || timer->due > now) return Step::Idle;
  queue.arm(*timer, now);
  const std::uintptr_t id = timer->id;
  const TimerCallback callback = timer->callback;
  callback(nullptr, kTimerMessage, id, tickCount(now));
  return Step::Dispatched;
}

enum class Idle { Return, Wait };

// Dispatches until a quit request and answers its exit code. When nothing is due it
// either returns nothing or waits on the clock for the next timer.
std::optional<int> runLoop(ThreadQueue& queue, Idle whenIdle) {
  for (;;) {
    const Step step = dispatchNext(queue);
    if (step == Step::Quit) return *std::exchange(queue.quitCode, std::nullopt);
    if (step == Step::Dispatched) continue;
    if (whenIdle == Idle::Return) return std::nullopt;
    const auto timer = queue.firstDue();
    if (!QV_ASSERT(timer != queue.timers.end(), "message loop has nothing to wait for")) {
      return std::nullopt;
    }
    queue.clock->sleepUntil(timer->due);
  }
}

}  // namespace

void setThreadClock(LoopClock* clock) {
  ThreadQueue& queue = threadQueue();
  QV_ASSERT(queue.timers.empty(), "thread clock replaced while timers are armed");
  queue.clock = clock ? clock : &steadyClock();
}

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

bool killTimer(std::uintptr_t id) {
  auto& timers = threadQueue().timers;
  const auto found = std::find_if(timers.begin(), timers.end(),
                                  [id](const ArmedTimer& t) { return t.id == id; });
  if (found == timers.end()) return false;
  timers.erase(found);
  return true;
}

void postThreadMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  threadQueue().posted.push_back({message, wParam, lParam, 0});
}

void postQuitMessage(int exitCode) { threadQueue().quitCode = exitCode; }

ThreadMessageHandler setThreadMessageHandler(ThreadMessageHandler handler) {
  return std::exchange(threadQueue().handler, std::move(handler));
}

std::optional<int> pumpUntilIdle() { return runLoop(threadQueue(), Idle::Return); }

int runUntilQuit() { return runLoop(threadQueue(), Idle::Wait).value_or(-1); }

}  // namespace qv::platform
