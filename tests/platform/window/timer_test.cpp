// Copyright Quorvane. All rights reserved.
// Window timers delivered by the loop on the virtual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

using ::testing::ElementsAre;

// Checks window timers by the virtual times stamped on the recorded WM_TIMER messages. This helper
// picks the ticks of one window and one id, since two windows may use the same id. The tests arm
// timers, let time pass through a scripted pause or by advancing the clock, run the messages and
// then compare the ticks.
std::vector<std::uint32_t> tickTimes(WindowHandle window, std::uintptr_t id) {
  std::vector<std::uint32_t> times;
  for (const Received& r : receivedOf({WM_TIMER})) {
    if (r.window == window && r.wParam == id) times.push_back(r.time);
  }
  return times;
}

using WindowTimerTest = WindowTest;

TEST_F(WindowTimerTest, ATimerFiresAtItsVirtualTimes) {
  const WindowHandle window = makeTopLevel({0, 0, 50, 50});
  ASSERT_EQ(setWindowTimer(window, 7, 250), 7u);
  InputScript script;
  // The key at 800 falls between the ticks at 750 and 1000 and gives the message loop its end.
  script.pause(800).key('Q');
  setInputScript(&script);
  Message message;
  while (receivedOf({WM_KEYDOWN}).empty() && getMessage(message)) dispatchMessage(message);
  // Due 250 ms after arming and every 250 ms after each tick, until the key at 800.
  EXPECT_THAT(tickTimes(window, 7), ElementsAre(250u, 500u, 750u));
  EXPECT_EQ(receivedOf({WM_KEYDOWN}).at(0).time, 800u);
}

TEST_F(WindowTimerTest, ArmingTheSameIdAgainReplacesTheInterval) {
  const WindowHandle window = makeTopLevel({0, 0, 50, 50});
  setWindowTimer(window, 1, 100);
  clock.advance(60);
  setWindowTimer(window, 1, 300);  // due at 360 now, not at 100
  InputScript script;
  // The key at 700 comes after the second tick at 660 and before a third at 960.
  script.pause(700).key('Q');
  setInputScript(&script);
  Message message;
  while (receivedOf({WM_KEYDOWN}).empty() && getMessage(message)) dispatchMessage(message);
  EXPECT_THAT(tickTimes(window, 1), ElementsAre(360u, 660u));
}

TEST_F(WindowTimerTest, ATimerDiesWithItsWindowOrWhenKilled) {
  const WindowHandle kept = makeTopLevel({0, 0, 50, 50});
  const WindowHandle gone = makeTopLevel({0, 0, 50, 50});
  setWindowTimer(kept, 1, 100);
  setWindowTimer(kept, 2, 100);
  setWindowTimer(gone, 1, 100);
  EXPECT_TRUE(killWindowTimer(kept, 2));
  EXPECT_FALSE(killWindowTimer(kept, 2));
  destroyWindow(gone);
  EXPECT_FALSE(killWindowTimer(gone, 1));
  // Arming a timer on a destroyed window fails and answers 0 instead of the id.
  EXPECT_EQ(setWindowTimer(gone, 3, 100), 0u);
  clock.advance(100);
  pumpMessages();
  EXPECT_THAT(tickTimes(kept, 1), ElementsAre(100u));
  // Counting across both windows shows that neither the killed timer nor the destroyed window's
  // timer fired.
  EXPECT_EQ(receivedOf({WM_TIMER}).size(), 1u);
}

}  // namespace
}  // namespace qv::platform::test_window
