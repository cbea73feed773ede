// Copyright Quorvane. All rights reserved.
#include "util/timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/message_loop.h"
#include "support/manual_clock.h"

namespace qv::util {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs timers under a manual clock, so ticks fall on exact milliseconds and can be compared as
// lists. A test arms its timers, sets the quit timer through quitAfter(), and runs the message
// loop until that timer posts the quit message; callbacks meanwhile append to events or to a
// target's times. The quit timer has to be armed before runUntilQuit(), as it is what ends the
// loop.
class TimerTest : public ::testing::Test {
 protected:
  // Records "name@time" on every tick of `timer`.
  void record(CTimer& timer, const std::string& name) {
    // The name is captured by value because the callback runs long after this call has returned.
    timer.SetCallback([this, name] { events.push_back(fmt::format("{}@{}", name, clock.now())); });
  }
  // Ends runUntilQuit() `elapse` ms from now.
  void quitAfter(std::uint32_t elapse) {
    quit.SetCallback([] { platform::postQuitMessage(0); });
    quit.Start(elapse);
  }

  test::ManualClock clock;  // outlives every timer below
  std::vector<std::string> events;
  CTimer quit;
};

class RecordingTarget : public CTimerRepeatable {
 public:
  explicit RecordingTarget(test::ManualClock& clock) : _clock(clock) {}
  void OnRepeat() override {
    // The time is stored before the hook runs, so a hook that counts times already sees the
    // current tick.
    times.push_back(_clock.now());
    if (onRepeat) onRepeat();
  }
  std::vector<std::uint64_t> times;
  std::function<void()> onRepeat;

 private:
  test::ManualClock& _clock;
};

TEST_F(TimerTest, TimersTickInDueOrderAndStartDoesNotRetimeARunningTimer) {
  CTimer fast;
  CTimer slow;
  record(fast, "fast");
  record(slow, "slow");
  fast.Start(30);
  const std::uintptr_t id = fast.GetId();
  EXPECT_NE(id, 0u);
  // Ignored because the timer is running: the id stays the same and the period stays 30. Had 200
  // been taken over, fast would not tick at all before the quit at 125.
  fast.Start(200);
  EXPECT_EQ(fast.GetId(), id);
  slow.Start(50);
  quitAfter(125);
  platform::runUntilQuit();
  EXPECT_THAT(events, ElementsAre("fast@30", "slow@50", "fast@60", "fast@90", "slow@100",
                                  "fast@120"));
}

TEST_F(TimerTest, StopAndDestructionDisarmTheTimer) {
  CTimer timer;
  timer.Stop();
  EXPECT_EQ(timer.GetId(), 0u);
  timer.Start(10);
  const std::uintptr_t first = timer.GetId();
  timer.Stop();
  EXPECT_EQ(timer.GetId(), 0u);
  EXPECT_FALSE(platform::killTimer(first));  // already disarmed
  timer.Start(10);
  // A fresh id keeps a late tick for the old one from reaching the restarted timer.
  EXPECT_NE(timer.GetId(), first);

  std::uintptr_t destroyedId = 0;
  {
    CTimer destroyed;
    destroyed.Start(10);
    destroyedId = destroyed.GetId();
  }
  EXPECT_FALSE(platform::killTimer(destroyedId));
}

TEST_F(TimerTest, RepeatTimerWaitsFiveHundredThenTicksEveryHundred) {
  RecordingTarget target(clock);
  CRepeatTimer repeat(&target);
  repeat.StartRepeat();
  // The second StartRepeat comes at 250; a restart would move the first tick to 750. The quit is
  // due at 250 + 600 = 850, just after the tick at 800.
  clock.advance(250);
  repeat.StartRepeat();  // still running: neither restarted nor re-timed
  quitAfter(600);
  platform::runUntilQuit();
  EXPECT_THAT(target.times, ElementsAre(500, 600, 700, 800));
}

TEST_F(TimerTest, RepeatStopsWhenTheTargetStopsIt) {
  RecordingTarget target(clock);
  CRepeatTimer repeat(&target);
  target.onRepeat = [&] {
    // Stops during the third tick, at 700, although the loop goes on until 1000.
    if (target.times.size() == 3) repeat.StopRepeat();
  };
  repeat.StartRepeat();
  quitAfter(1000);
  platform::runUntilQuit();
  EXPECT_THAT(target.times, ElementsAre(500, 600, 700));
  EXPECT_EQ(repeat.GetId(), 0u);
}

TEST_F(TimerTest, TimerStoppedOrDestroyedInItsOwnCallbackFiresOnce) {
  CTimer stopped;
  stopped.SetCallback([&] {
    events.push_back("stopped");
    stopped.Stop();
  });
  auto destroyed = std::make_unique<CTimer>();
  // The callback destroys the very timer that is firing, so the code that fires it must not use
  // the timer afterwards. Running on to 100 leaves time for a wrong second tick of either timer.
  destroyed->SetCallback([&] {
    events.push_back("destroyed");
    destroyed.reset();
  });
  stopped.Start(10);
  destroyed->Start(20);
  quitAfter(100);
  platform::runUntilQuit();
  EXPECT_THAT(events, ElementsAre("stopped", "destroyed"));
  EXPECT_EQ(destroyed, nullptr);
}

TEST_F(TimerTest, TickOfADestroyedTimerIsIgnored) {
  CTimer live;
  record(live, "live");
  live.Start(10);
  std::uintptr_t staleId = 0;
  {
    CTimer gone;
    record(gone, "gone");
    gone.Start(10);
    staleId = gone.GetId();
  }
  // The clock hasn't moved, so live isn't due either: the stale id must reach neither the
  // destroyed timer nor another one.
  TimerProc(nullptr, platform::kTimerMessage, staleId, 0);  // a tick still on its way
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(TimerTest, CallbackMaySetTimersWhileTheRegistryIsFree) {
  std::unique_ptr<CTimer> later;
  std::future<std::uintptr_t> otherThread;
  CTimer first;
  first.SetCallback([&] {
    first.Stop();
    later = std::make_unique<CTimer>();
    record(*later, "later");
    // Armed at 10 from within the callback, so it ticks at 50 and 90 before the quit at 100.
    later->Start(40);
    // Another thread must get at the registry now: if it were locked while a timer fires,
    // this would wait until the callback returned. The bound only ends a failing run.
    otherThread = std::async(std::launch::async, [] {
      CTimer elsewhere;
      elsewhere.Start(10);
      return elsewhere.GetId();
    });
    // The wait has to happen inside the callback, while the first timer is still firing.
    if (otherThread.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "the timer registry is held while a timer fires";
    }
  });
  first.Start(10);
  quitAfter(100);
  platform::runUntilQuit();
  EXPECT_THAT(events, ElementsAre("later@50", "later@90"));
  EXPECT_NE(otherThread.get(), 0u);
}

}  // namespace
}  // namespace qv::util
