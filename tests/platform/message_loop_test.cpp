// Copyright Quorvane. All rights reserved.
#include "platform/window/message_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/assertion_capture.h"
#include "support/manual_clock.h"

namespace qv::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the loop dispatched, in order: "name@time" for a tick, "message N@time" for a
// posted message.
std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

// Names by timer id, filled by arm(). The callbacks are plain functions without a context
// argument, so they reach the names and the event list through these function-local statics.
std::map<std::uintptr_t, std::string>& timerNames() {
  static std::map<std::uintptr_t, std::string> names;
  return names;
}

// Logs a tick under the name of its timer. A null window is expected because these timers are
// armed without one.
void recordTick(WindowHandle window, std::uint32_t message, std::uintptr_t id, std::uint32_t time) {
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(message, kTimerMessage);
  events().push_back(fmt::format("{}@{}", timerNames()[id], time));
}

// Leaves no entry in events(), which is why the quit timer is missing from the expected lists.
void quitWith7(WindowHandle, std::uint32_t, std::uintptr_t, std::uint32_t) { postQuitMessage(7); }

class MessageLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events().clear();
    timerNames().clear();
    setThreadMessageHandler([](const Message& m) {
      events().push_back(fmt::format("message {}@{}", m.wParam, m.time));
    });
  }
  void TearDown() override {
    // Timers belong to the thread, so one left armed could tick in the next test. Ids that a test
    // already killed are tried again here, and the false answer is ignored.
    for (const auto& [id, name] : timerNames()) killTimer(id);
    setThreadMessageHandler({});
  }

  std::uintptr_t arm(const std::string& name, std::uint32_t elapse,
                     TimerCallback callback = &recordTick) {
    // The id is known only after arming, so the name is stored second. That is early enough,
    // because ticks are dispatched when a test pumps the loop.
    const std::uintptr_t id = setTimer(elapse, callback);
    timerNames()[id] = name;
    return id;
  }

  // As a member it exists before SetUp and until after TearDown, so timers are armed and killed
  // under the manual clock.
  test::ManualClock clock;
};

TEST_F(MessageLoopTest, TimersFireInDueOrderAndRepeatUntilQuit) {
  arm("a", 30);
  arm("b", 50);
  arm("quit", 155, &quitWith7);
  // No line here advances the clock; it moves while the loop waits. 155 lies after the shared tick
  // at 150 and before the next one at 180.
  EXPECT_EQ(runUntilQuit(), 7);
  // At 150 both are due: b was armed again at 100, a only at 120, so b goes first.
  EXPECT_THAT(events(), ElementsAre("a@30", "b@50", "a@60", "a@90", "b@100", "a@120", "b@150",
                                    "a@150"));
  EXPECT_EQ(clock.now(), 155u);
}

TEST_F(MessageLoopTest, LateTimerFiresOnceAndIsArmedAgainFromWhenItFired) {
  arm("t", 100);
  // The due times 100, 200 and 300 have passed, yet one tick comes, at 350. The next is due at 350
  // + 100 = 450, so the pump at 449 finds nothing.
  clock.advance(350);
  EXPECT_EQ(pumpUntilIdle(), std::nullopt);
  clock.advance(99);
  EXPECT_EQ(pumpUntilIdle(), std::nullopt);
  clock.advance(1);
  EXPECT_EQ(pumpUntilIdle(), std::nullopt);
  EXPECT_THAT(events(), ElementsAre("t@350", "t@450"));
}

TEST_F(MessageLoopTest, PostedMessagesComeFirstThenQuitThenTimers) {
  arm("t", 10);
  clock.advance(10);
  postThreadMessage(0x401, 1, 0);
  // Posted between the two messages, the quit request still waits for both, and the timer due at
  // 10 is left for the next pump.
  postQuitMessage(3);
  postThreadMessage(0x401, 2, 0);
  EXPECT_EQ(pumpUntilIdle(), 3);
  EXPECT_THAT(events(), ElementsAre("message 1@10", "message 2@10"));
  EXPECT_EQ(pumpUntilIdle(), std::nullopt);  // the quit request was taken
  EXPECT_THAT(events(), ElementsAre("message 1@10", "message 2@10", "t@10"));
}

TEST_F(MessageLoopTest, KilledTimerNeverFiresAgain) {
  const std::uintptr_t id = arm("t", 10);
  clock.advance(10);
  pumpUntilIdle();
  EXPECT_TRUE(killTimer(id));
  EXPECT_FALSE(killTimer(id));
  clock.advance(100);
  pumpUntilIdle();
  EXPECT_THAT(events(), ElementsAre("t@10"));
}

TEST_F(MessageLoopTest, ZeroIntervalIsRaisedToTheMinimumInsteadOfSpinning) {
  arm("t", 0);
  pumpUntilIdle();
  EXPECT_THAT(events(), IsEmpty());
  clock.advance(kMinimumTimerElapse);
  pumpUntilIdle();
  EXPECT_THAT(events(), ElementsAre(fmt::format("t@{}", kMinimumTimerElapse)));
}

TEST_F(MessageLoopTest, TimerIdsAreUniqueAcrossThreadsAndBelongToTheirThread) {
  const std::uintptr_t here = arm("here", 10);
  std::uintptr_t there = 0;
  std::thread([&there] {
    there = setTimer(10, &recordTick);
    killTimer(there);
  }).join();
  EXPECT_NE(there, 0u);
  EXPECT_NE(there, here);
  std::uintptr_t armedThere = 0;
  // This thread ends with its timer still armed; its id means nothing to killTimer on the test's
  // thread.
  std::thread([&armedThere] { armedThere = setTimer(10, &recordTick); }).join();
  EXPECT_FALSE(killTimer(armedThere));
}

TEST_F(MessageLoopTest, MisuseIsReportedAndAnswered) {
  test::AssertionCapture capture;
  // Zero is the failure answer, so a real timer id is never 0.
  EXPECT_EQ(setTimer(10, nullptr), 0u);
  EXPECT_EQ(runUntilQuit(), -1);  // nothing posted, nothing armed: it could never end
  EXPECT_THAT(capture.messages(), ElementsAre("timer armed without a callback",
                                              "message loop has nothing to wait for"));
}

}  // namespace
}  // namespace qv::platform
