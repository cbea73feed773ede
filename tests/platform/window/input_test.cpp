// Copyright Quorvane. All rights reserved.
#include "platform/window/input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/window/focus.h"
#include "support/assertion_capture.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A subclass procedure as controls install one: it watches the mouse, asks for the leave
// notification on every move and hands everything on to the procedure it replaced.
WindowProc previousProc = nullptr;
// What watchingProc saw, in order. A leave is stored with an empty point because its message
// carries no position.
std::vector<std::pair<std::uint32_t, Point>> subclassSaw;

std::intptr_t watchingProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  if (message == WM_MOUSEMOVE || message == WM_MOUSELEAVE) {
    subclassSaw.emplace_back(message, message == WM_MOUSEMOVE ? pointFromLParam(lParam) : Point{});
  }
  // A request is good for one leave only, so it is renewed on each move. Repeating it must not add
  // up: two moves followed by leaving still give a single WM_MOUSELEAVE.
  if (message == WM_MOUSEMOVE) trackMouseEvent({TME_LEAVE, window, HOVER_DEFAULT});
  return callWindowProc(previousProc, window, message, wParam, lParam);
}

class InputTest : public WindowTest {
 protected:
  // The base set-up runs first, as the windows are made on top of it. The list is a global and
  // would otherwise keep the entries of the test before.
  void SetUp() override {
    WindowTest::SetUp();
    subclassSaw.clear();
    parent = makeTopLevel({100, 100, 300, 300});
    // Relative to the parent's client area, so on the screen the child covers 150 to 250 both
    // ways.
    child = makeChild(parent, {50, 50, 150, 150});
  }
  WindowHandle parent = nullptr;
  WindowHandle child = nullptr;
};

TEST_F(InputTest, MovesOverASubclassedChildGiveMovesThenOneLeave) {
  // The exchange returns the procedure it replaced. watchingProc hands every message on to it, so
  // it must be stored before messages are pumped.
  previousProc = reinterpret_cast<WindowProc>(
      setWindowLongPtr(child, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&watchingProc)));
  ASSERT_EQ(previousProc, &recordingProc);
  InputScript script;
  // Screen points: the parent's client area starts at (100, 100), the child's at (150, 150).
  script.move({200, 200}).move({210, 205}).move({120, 120}).move({125, 120});
  setInputScript(&script);
  pumpMessages();

  // Points are relative to the child: (210, 205) less (150, 150) is (60, 55). The third move, to
  // (120, 120), is over the parent, and that is what brings the leave.
  EXPECT_THAT(subclassSaw, ElementsAre(std::pair(WM_MOUSEMOVE, Point{50, 50}), std::pair(WM_MOUSEMOVE, Point{60, 55}),
                                       std::pair(WM_MOUSELEAVE, Point{})));
  // The replaced procedure still got every message, and the parent the moves over itself.
  EXPECT_EQ(receivedOf({WM_MOUSEMOVE, WM_MOUSELEAVE}),
            (std::vector<Received>{{child, WM_MOUSEMOVE, 0, makeLParam(50, 50)},
                                   {child, WM_MOUSEMOVE, 0, makeLParam(60, 55)},
                                   {child, WM_MOUSELEAVE, 0, 0},
                                   {parent, WM_MOUSEMOVE, 0, makeLParam(20, 20)},
                                   {parent, WM_MOUSEMOVE, 0, makeLParam(25, 20)}}));
  EXPECT_TRUE(script.finished());
}

TEST_F(InputTest, TheCaptureWindowGetsTheMouseWhereverItIs) {
  setCapture(child);
  InputScript captured;
  captured.move({110, 120}).move({400, 400});
  setInputScript(&captured);
  pumpMessages();
  // (400, 400) lies outside both windows and still arrives, measured from the child's corner: 400
  // - 150 = 250.
  EXPECT_EQ(receivedOf({WM_MOUSEMOVE}).back(), (Received{child, WM_MOUSEMOVE, 0, makeLParam(250, 250)}));
  // Left of and above the child the coordinates turn negative: 110 - 150 = -40 and 120 - 150 =
  // -30. They must be read back as signed values.
  EXPECT_EQ(receivedOf({WM_MOUSEMOVE}).end()[-2], (Received{child, WM_MOUSEMOVE, 0, makeLParam(-40, -30)}));
  releaseCapture();
  // The window that loses the capture is told so; lParam is 0 because no other window takes it
  // over.
  EXPECT_EQ(receivedOf({WM_CAPTURECHANGED}), (std::vector<Received>{{child, WM_CAPTURECHANGED, 0, 0}}));
}

TEST_F(InputTest, ASecondPressSoonAndNearIsADoubleClick) {
  struct Case {
    std::uint32_t delay;
    Point second;
    std::uint32_t expected;
  };
  // Both limits are inclusive: 500 ms and 2 pixels either way still pair the presses, while 501 ms
  // or 3 pixels make the second an ordinary press.
  const Case cases[] = {
      {500, {202, 198}, WM_LBUTTONDBLCLK},
      {501, {200, 200}, WM_LBUTTONDOWN},
      {100, {203, 200}, WM_LBUTTONDOWN},
  };
  for (const Case& c : cases) {
    received().clear();
    InputScript script;
    // The delay sits on the move between the two clicks, so it is the time that passes from one
    // press to the next.
    script.move({200, 200}).press().release().move(c.second, c.delay).press().release();
    runScript(script);
    clock.advance(1000);  // the next case starts a new pair
    const auto presses = receivedOf({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1].message, c.expected) << "delay " << c.delay;
  }
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndTypeCharacters) {
  setFocus(child);
  InputScript script;
  // The same kind of key press gives a capital while Shift is down and a small letter after it is
  // up. With Alt (VK_MENU) held, the key and its character arrive as the WM_SYS forms instead.
  script.keyDown(VK_SHIFT).key('A').keyUp(VK_SHIFT).key('B').keyDown(VK_MENU).key('X').keyUp(VK_MENU);
  setInputScript(&script);
  pumpMessages();
  using Key = std::pair<std::uint32_t, std::uintptr_t>;
  std::vector<Key> keys;
  // All six kinds are taken in one list so that their order is checked too: each character comes
  // after its key went down and before it comes up.
  for (const Received& r : receivedOf({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR})) {
    EXPECT_EQ(r.window, child);
    keys.emplace_back(r.message, r.wParam);
  }
  EXPECT_THAT(keys, ElementsAre(Key{WM_KEYDOWN, VK_SHIFT}, Key{WM_KEYDOWN, 'A'}, Key{WM_CHAR, L'A'},
                                Key{WM_KEYUP, 'A'}, Key{WM_KEYUP, VK_SHIFT}, Key{WM_KEYDOWN, 'B'},
                                Key{WM_CHAR, L'b'}, Key{WM_KEYUP, 'B'}, Key{WM_SYSKEYDOWN, VK_MENU},
                                Key{WM_SYSKEYDOWN, 'X'}, Key{WM_SYSCHAR, L'x'}, Key{WM_SYSKEYUP, 'X'},
                                Key{WM_SYSKEYUP, VK_MENU}));
}

TEST_F(InputTest, AnEndedScriptFailsAWaitingLoopInsteadOfTickingTimers) {
  // Collects the assertion that the ended script raises, so that the test can compare its text.
  test::AssertionCapture capture;
  setWindowTimer(parent, 1, 100);  // would keep a waiting loop busy for ever
  InputScript script;
  script.key('A');
  setInputScript(&script);
  Message message;
  int taken = 0;
  while (getMessage(message)) {
    dispatchMessage(message);
    // Bounds the loop, so if the timer did keep it alive the test would fail rather than hang.
    ASSERT_LT(++taken, 100);
  }
  EXPECT_THAT(capture.messages(), ElementsAre("input script ended while a message loop waits for input"));
  // getMessage also returns false for WM_QUIT; this makes sure the loop ended for the other
  // reason.
  EXPECT_NE(message.message, WM_QUIT);
  EXPECT_EQ(receivedOf({WM_TIMER}).size(), 0u) << "the loop waited past the script's end";
}

TEST_F(InputTest, WithoutScriptOrTimerALoopEndsAtOnce) {
  test::AssertionCapture capture;
  pumpMessages();  // the first paint
  Message message;
  // With nothing queued and nothing that could bring a message, waiting would never end, so the
  // call returns false. Unlike a script that ran out, this is no error and raises no assertion.
  EXPECT_FALSE(getMessage(message));
  EXPECT_THAT(capture.messages(), IsEmpty());
}

TEST_F(InputTest, MessagesToADestroyedWindowReachNothing) {
  // Counts messages of every kind that the child received, so a stray one shows even if no check
  // names it.
  const auto toChild = [&] {
    return std::count_if(received().begin(), received().end(), [&](const Received& r) { return r.window == child; });
  };
  // Accepted while the window still exists, so it is waiting in the queue when the window is
  // destroyed.
  ASSERT_TRUE(postMessage(child, WM_USER, 1, 2));
  ASSERT_TRUE(destroyWindow(child));
  EXPECT_EQ(receivedOf({WM_DESTROY, WM_NCDESTROY}),
            (std::vector<Received>{{child, WM_DESTROY, 0, 0}, {child, WM_NCDESTROY, 0, 0}}));
  // Taken after WM_DESTROY and WM_NCDESTROY, the last messages the child may get; the count must
  // not move from here on.
  const auto afterDestroy = toChild();
  pumpMessages();  // the posted message finds no window
  EXPECT_FALSE(isWindow(child));
  // From here each call uses the dead handle and must answer with its zero or false value and do
  // nothing else.
  EXPECT_EQ(sendMessage(child, WM_USER, 3, 4), 0);
  EXPECT_FALSE(postMessage(child, WM_USER, 5, 6));
  EXPECT_FALSE(destroyWindow(child));
  EXPECT_EQ(setWindowLongPtr(child, GWLP_USERDATA, 7), 0);
  EXPECT_EQ(getWindowRect(child), Rect{});
  EXPECT_EQ(receivedOf({WM_USER}).size(), 0u);
  EXPECT_EQ(toChild(), afterDestroy);
  // A later window never gets the old handle back.
  EXPECT_NE(makeChild(parent, {0, 0, 10, 10}), child);
}

}  // namespace
}  // namespace qv::platform::test_window
