// Copyright Quorvane. All rights reserved.
#include "platform/window/focus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

using FocusTest = WindowTest;

// Checks how focus, activation and mouse capture move between windows when the focus is set, a
// window is disabled or one is destroyed, and where the wheel goes. The tests compare both the
// resulting state and the messages the recording windows got, in their order. Activation and focus
// messages name the other window in lParam or wParam, which is why handles are cast to those types
// here.
std::uintptr_t asWParam(WindowHandle w) { return reinterpret_cast<std::uintptr_t>(w); }
std::intptr_t asLParam(WindowHandle w) { return reinterpret_cast<std::intptr_t>(w); }

TEST_F(FocusTest, FocusInAnotherTopLevelWindowActivatesItFirst) {
  const WindowHandle first = makeTopLevel({0, 0, 100, 100});
  const WindowHandle second = makeTopLevel({200, 0, 300, 100});
  const WindowHandle field = makeChild(first, {10, 10, 50, 30});
  ASSERT_EQ(getActiveWindow(), second);  // shown last
  // Drops the messages from creating and showing the windows, so the list below holds only what
  // setFocus caused.
  received().clear();
  EXPECT_EQ(setFocus(field), second);
  EXPECT_EQ(getActiveWindow(), first);
  EXPECT_EQ(getFocus(), field);
  EXPECT_EQ(topLevelWindows().front(), first);
  // Activation comes first; the activated window takes the focus, then passes it on.
  EXPECT_EQ(receivedOf({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
            (std::vector<Received>{{second, WM_ACTIVATE, WA_INACTIVE, asLParam(first)},
                                   {first, WM_ACTIVATE, WA_ACTIVE, asLParam(second)},
                                   {second, WM_KILLFOCUS, asWParam(first), 0},
                                   {first, WM_SETFOCUS, asWParam(second), 0},
                                   {first, WM_KILLFOCUS, asWParam(field), 0},
                                   {field, WM_SETFOCUS, asWParam(first), 0}}));
}

TEST_F(FocusTest, DisabledAndDestroyedWindowsGiveUpFocusCaptureAndActivation) {
  const WindowHandle owner = makeTopLevel({0, 0, 100, 100});
  // Owned, not a child: the popup is a top-level window of its own, and its owner is the one to
  // take over when it goes.
  const WindowHandle popup = createWindowEx(0, kRecordingClass, L"", WS_POPUP | WS_VISIBLE, {10, 10, 50, 50},
                                            owner, 0, 0);
  const WindowHandle field = makeChild(popup, {0, 0, 10, 10});
  ASSERT_EQ(getParent(popup), owner);  // the owner of a top-level window
  setFocus(field);
  EXPECT_EQ(setFocus(nullptr), field);
  EXPECT_EQ(getFocus(), nullptr);
  setFocus(field);
  // The focus is on the field, not the popup itself, but a window can't keep it below a disabled
  // ancestor.
  enableWindow(popup, false);  // an ancestor of the focus
  EXPECT_EQ(getFocus(), nullptr);
  enableWindow(popup, true);
  enableWindow(field, false);
  // The focus was already empty, so a null answer alone wouldn't prove the refusal; the check of
  // getFocus does.
  EXPECT_EQ(setFocus(field), nullptr);
  EXPECT_EQ(getFocus(), nullptr) << "a disabled window took the focus";
  enableWindow(field, true);
  setFocus(field);
  setCapture(field);
  // Takes the field, which holds both focus and capture, down with its parent. Nothing may go on
  // pointing at it, and activation and focus pass to the owner.
  destroyWindow(popup);
  EXPECT_FALSE(isWindow(field));
  EXPECT_EQ(getCapture(), nullptr);
  EXPECT_EQ(getActiveWindow(), owner);
  EXPECT_EQ(getFocus(), owner);
}

TEST_F(FocusTest, TheWheelGoesToTheFocusWindowWithItsDeltaAndTheScreenPoint) {
  const WindowHandle window = makeTopLevel({0, 0, 100, 100});
  const WindowHandle field = makeChild(window, {10, 10, 50, 30});
  setFocus(field);
  InputScript script;
  // The pointer is at (70, 80), outside the field's 10 to 50 by 10 to 30, so only the focus can
  // bring the wheel there. The negative delta checks that the sign survives being packed into
  // wParam.
  script.move({70, 80}).wheel(-WHEEL_DELTA);
  runScript(script);
  const auto wheel = receivedOf({WM_MOUSEWHEEL});
  ASSERT_EQ(wheel.size(), 2u);  // the field, then its parent (the default passes it up)
  EXPECT_EQ(wheel[0].window, field);
  EXPECT_EQ(wheelDelta(wheel[0].wParam), -WHEEL_DELTA);
  EXPECT_EQ(pointFromLParam(wheel[0].lParam), (Point{70, 80}));
  EXPECT_EQ(wheel[1].window, window);
}

}  // namespace
}  // namespace qv::platform::test_window
