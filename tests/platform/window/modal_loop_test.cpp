// Copyright Quorvane. All rights reserved.
// Modal dialog loops: how they end and how they nest.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/window/dialog.h"
#include "platform/window/focus.h"
#include "support/assertion_capture.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs modal dialogs and checks how their loops end: by destruction, by a command, for want of
// input or by a quit request. The dialog procedures are plain functions without access to the
// fixture, so they log what they see into this shared list, which the tests compare afterwards.
// The scripted input must be set before a dialog opens, because the opening call returns only once
// its loop has ended.
std::vector<std::string> events;
// Result of the nested dialog, kept here because the test's own call returns only the outer
// dialog's result.
std::intptr_t innerResult = 0;

DialogTemplate plainDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.rect = {10, 10, 110, 60};
  t.items = {{L"BUTTON", L"OK", IDOK, WS_VISIBLE | WS_TABSTOP, 0, {10, 30, 50, 44}}};
  return t;
}

// Ends the dialog by destroying it, without endDialog. The owner's state is logged first, while
// the dialog still exists and can be asked for its parent.
std::intptr_t destroyOnTimerProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message == WM_INITDIALOG) {
    setWindowTimer(dialog, 1, 100);
    return 1;
  }
  if (message == WM_TIMER) {
    events.push_back("owner enabled: " + std::to_string(isWindowEnabled(getParent(dialog))));
    events.push_back("destroyed at " + std::to_string(currentLoopTime()));
    destroyWindow(dialog);
    return 1;
  }
  return 0;
}

// Ends with the id of whatever command arrives, so Enter gives IDOK (1) and Escape gives IDCANCEL
// (2). The parent's state is logged before endDialog, while the parent is still disabled.
std::intptr_t innerProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
  if (message == WM_INITDIALOG) {
    events.push_back("inner opened");
    return 1;
  }
  if (message == WM_COMMAND) {
    events.push_back("inner command " + std::to_string(loWord(wParam)) +
                     ", outer enabled: " + std::to_string(isWindowEnabled(getParent(dialog))));
    endDialog(dialog, loWord(wParam));
    return 1;
  }
  return 0;
}

// The nested dialog is opened from a posted WM_USER and not from WM_INITDIALOG, so the outer
// dialog is already in its own loop by then.
std::intptr_t outerProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
  switch (message) {
    case WM_INITDIALOG: postMessage(dialog, WM_USER, 0, 0); return 1;
    case WM_USER:
      // Blocks until the inner loop has ended, so the entry logged next shows the state handed
      // back to the outer dialog.
      innerResult = dialogBoxIndirectParam(plainDialog(), dialog, &innerProc, 0);
      events.push_back("inner closed, outer enabled: " + std::to_string(isWindowEnabled(dialog)) +
                       ", active: " + std::to_string(getActiveWindow() == dialog));
      return 1;
    case WM_COMMAND:
      events.push_back("outer command " + std::to_string(loWord(wParam)));
      endDialog(dialog, loWord(wParam));
      return 1;
    default: return 0;
  }
}

// A dialog whose caret blinks for as long as it shows: its timer re-arms forever. A message
// posted at its start is due at once.
std::intptr_t blinkingProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message == WM_INITDIALOG) {
    setWindowTimer(dialog, 1, 500);
    postMessage(dialog, WM_USER, 0, 0);
    return 1;
  }
  if (message == WM_USER) events.push_back("posted message");
  if (message == WM_TIMER) events.push_back("blink");
  return 0;
}

// Requests the quit during initialisation, so it is already pending when the dialog's loop starts
// to take messages.
std::intptr_t quitOnInitProc(WindowHandle, std::uint32_t message, std::uintptr_t, std::intptr_t) {
  if (message == WM_INITDIALOG) postQuitMessage(5);
  return message == WM_INITDIALOG;
}

class ModalLoopTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The log and the inner result outlive a single test, so both are reset before each one.
    events.clear();
    innerResult = 0;
    owner = makeTopLevel({0, 0, 800, 600});
  }
  WindowHandle owner = nullptr;
};

TEST_F(ModalLoopTest, TheLoopEndsWhenItsDialogIsDestroyed) {
  InputScript script;
  // The pause keeps input pending, so the loop waits for the timer at 100 instead of cancelling
  // for want of input. The clock then stops at 100, with the rest of the pause unused.
  script.pause(1000);
  setInputScript(&script);
  // Nothing called endDialog to set a result, so the destroyed dialog answers IDCANCEL.
  EXPECT_EQ(dialogBoxIndirectParam(plainDialog(), owner, &destroyOnTimerProc, 0), IDCANCEL);
  EXPECT_THAT(events, ElementsAre("owner enabled: 0", "destroyed at 100"));
  EXPECT_EQ(currentLoopTime(), 100u);
  EXPECT_TRUE(isWindowEnabled(owner));
  EXPECT_EQ(getActiveWindow(), owner);
  EXPECT_THAT(topLevelWindows(), ElementsAre(owner));
}

TEST_F(ModalLoopTest, ADialogOpenedFromADialogRunsItsOwnLoopAndHandsBack) {
  InputScript script;
  // The inner loop takes Escape and closes with 2; Enter is left for the outer loop, which closes
  // with 1.
  script.key(VK_ESCAPE).key(VK_RETURN);
  setInputScript(&script);
  EXPECT_EQ(dialogBoxIndirectParam(plainDialog(), owner, &outerProc, 0), IDOK);
  EXPECT_EQ(innerResult, IDCANCEL);
  EXPECT_THAT(events, ElementsAre("inner opened", "inner command 2, outer enabled: 0",
                                  "inner closed, outer enabled: 1, active: 1", "outer command 1"));
  EXPECT_TRUE(isWindowEnabled(owner));
  EXPECT_EQ(getActiveWindow(), owner);
}

TEST_F(ModalLoopTest, WithoutInputADialogAnswersCancelled) {
  // Running out of input must end the dialog quietly, so the capture has to stay empty.
  test::AssertionCapture capture;
  EXPECT_EQ(dialogBoxIndirectParam(plainDialog(), owner, &innerProc, 0), IDCANCEL);
  EXPECT_THAT(capture.messages(), IsEmpty());
  EXPECT_TRUE(isWindowEnabled(owner));
}

// The posted message is due at time 0 and is handled. The first blink is due at 500, and with no
// input to come the loop ends without moving the clock there.
TEST_F(ModalLoopTest, WithoutInputARepeatingTimerDoesNotKeepADialogOpen) {
  EXPECT_EQ(dialogBoxIndirectParam(plainDialog(), owner, &blinkingProc, 0), IDCANCEL);
  EXPECT_THAT(events, ElementsAre("posted message")) << "what was due ran; no blink was waited for";
  EXPECT_EQ(currentLoopTime(), 0u);
  EXPECT_THAT(topLevelWindows(), ElementsAre(owner));
}

TEST_F(ModalLoopTest, AQuitRequestEndsTheLoopAndReachesTheLoopOutside) {
  EXPECT_EQ(dialogBoxIndirectParam(plainDialog(), owner, &quitOnInitProc, 0), IDCANCEL);
  Message message;
  // The dialog's loop ended on the quit request but must leave it for the loop outside, with its
  // exit code 5 intact.
  ASSERT_TRUE(peekMessage(message, true));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 5u);
}

}  // namespace
}  // namespace qv::platform::test_window
