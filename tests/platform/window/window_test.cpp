// Copyright Quorvane. All rights reserved.
#include "platform/window/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window/dialog.h"
#include "platform/window/focus.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

using ::testing::ElementsAre;

// Exercises the window tree through its public calls: classes, nested geometry, placing,
// destruction, dialogs, window words and size bounds. Windows of the recording class log each
// message before default handling, and the tests that check messages clear that log after creating
// their windows, so only the call under test shows in it. Two further procedures each give their
// own answer to one message, to see how creation and sizing obey it. Expected rectangles are in
// screen coordinates for whole windows and start at 0, 0 for client areas.
std::intptr_t refusingProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == WM_CREATE) return -1;
  return recordingProc(window, message, wParam, lParam);
}

using WindowTreeTest = WindowTest;

TEST_F(WindowTreeTest, ClassesAreNamedOnceAndStayWhileWindowsUseThem) {
  // The name is already taken: SetUpTestSuite registered it before the suite's first test.
  EXPECT_FALSE(registerClass({kRecordingClass, &recordingProc, 0, 0, std::nullopt}));
  EXPECT_FALSE(registerClass({L"qvrecordingwindow", &recordingProc, 0, 0, std::nullopt})) << "names compare without case";
  EXPECT_FALSE(registerClass({L"QvNoProcedure", nullptr, 0, 0, std::nullopt}));
  ASSERT_TRUE(registerClass({L"QvRefusing", &refusingProc, 0, 0, std::nullopt}));
  // The procedure answers WM_CREATE with -1, which makes creation fail; the next check shows that
  // no half-made window stays in the tree.
  EXPECT_EQ(createWindowEx(0, L"QvRefusing", L"", WS_POPUP, {0, 0, 10, 10}, nullptr, 0, 0), nullptr);
  EXPECT_TRUE(topLevelWindows().empty());
  EXPECT_EQ(createWindowEx(0, L"QvUnknown", L"", WS_POPUP, {0, 0, 10, 10}, nullptr, 0, 0), nullptr);
  EXPECT_EQ(createWindowEx(0, kRecordingClass, L"", WS_CHILD, {0, 0, 10, 10}, nullptr, 0, 0), nullptr)
      << "a child needs a parent";
  const WindowHandle window = makeTopLevel({0, 0, 10, 10});
  // A live window holds its class. The recording class is not unregistered after the window goes
  // either, because later tests in the suite share the one registration.
  EXPECT_FALSE(unregisterClass(kRecordingClass));
  destroyWindow(window);
  // Its only window was refused at creation, so nothing holds this class. The second call finds
  // the name gone.
  EXPECT_TRUE(unregisterClass(L"QvRefusing"));
  EXPECT_FALSE(unregisterClass(L"QvRefusing"));
}

TEST_F(WindowTreeTest, FramesClientAreasAndScreenMappingNest) {
  // A captioned dialog frame: 3 pixels of border, 20 of caption; a child with a 1-pixel border.
  const WindowHandle top = createWindowEx(0, kRecordingClass, L"", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                          {100, 50, 406, 276}, nullptr, 0, 0);
  const WindowHandle child = makeChild(top, {10, 20, 110, 70}, 5, WS_BORDER);
  EXPECT_EQ(getWindowRect(top), (Rect{100, 50, 406, 276}));
  // Width 306 - 2 * 3 = 300, height 226 - 2 * 3 - 20 = 200. The client origin is then at 100 + 3 =
  // 103 and 50 + 3 + 20 = 73.
  EXPECT_EQ(getClientRect(top), (Rect{0, 0, 300, 200}));
  EXPECT_EQ(clientToScreen(top, {0, 0}), (Point{103, 73}));
  // A child is placed from its parent's client origin: 103 + 10 = 113 and 73 + 20 = 93. Its border
  // takes one pixel per side, so 100 x 50 leaves a client area of 98 x 48.
  EXPECT_EQ(getWindowRect(child), (Rect{113, 93, 213, 143}));
  EXPECT_EQ(getClientRect(child), (Rect{0, 0, 98, 48}));
  EXPECT_EQ(clientToScreen(child, {0, 0}), (Point{114, 94}));
  EXPECT_EQ(screenToClient(child, {114, 94}), (Point{0, 0}));

  struct Case {
    Point screen;
    WindowHandle expected;
  };
  // In turn: inside the child, left of it in the parent's client area, on the parent's frame, and
  // one pixel outside the parent.
  const Case cases[] = {{{150, 100}, child}, {{110, 100}, top}, {{101, 51}, top}, {{99, 100}, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(windowFromPoint(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
  enableWindow(child, false);
  EXPECT_EQ(windowFromPoint({150, 100}), top) << "a disabled child lets the point through";
  // Enabled again first, so that hiding alone explains the next result.
  enableWindow(child, true);
  showWindow(child, SW_HIDE);
  EXPECT_EQ(windowFromPoint({150, 100}), top);
  EXPECT_FALSE(isWindowVisible(child));
}

TEST_F(WindowTreeTest, PlacingAWindowTellsItWhereItWentAndMaximizingFillsTheWorkArea) {
  const WindowHandle window = makeTopLevel({0, 0, 100, 100});
  received().clear();
  // SWP_NOSIZE makes the zero width and height count for nothing, so only WM_MOVE follows. The
  // next call repeats the position and changes the size, so only WM_SIZE follows.
  setWindowPos(window, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  moveWindow(window, 10, 20, 50, 40, true);
  // The expected entries leave `time` at 0 and the comparison includes it, so this also relies on
  // the virtual clock not having advanced.
  EXPECT_EQ(receivedOf({WM_MOVE, WM_SIZE}),
            (std::vector<Received>{{window, WM_MOVE, 0, makeLParam(10, 20)},
                                   {window, WM_SIZE, SIZE_RESTORED, makeLParam(50, 40)}}));
  showWindow(window, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(isZoomed(window));
  EXPECT_EQ(getWindowRect(window), (Rect{0, 0, 1920, 1040}));
  showWindow(window, SW_RESTORE);
  EXPECT_FALSE(isZoomed(window));
  // Restoring brings back the rectangle from before maximizing: 10 + 50 = 60 and 20 + 40 = 60.
  EXPECT_EQ(getWindowRect(window), (Rect{10, 20, 60, 60}));
  const WindowHandle bornMaximized =
      createWindowEx(0, kRecordingClass, L"", WS_POPUP | WS_MAXIMIZE, {5, 5, 25, 25}, nullptr, 0, 0);
  EXPECT_TRUE(isZoomed(bornMaximized));
  EXPECT_EQ(getWindowRect(bornMaximized), (Rect{0, 0, 1920, 1040}));
}

TEST_F(WindowTreeTest, DestroyingGoesParentsFirstAndTakesOwnedWindowsAlong) {
  const WindowHandle top = makeTopLevel({0, 0, 100, 100});
  const WindowHandle child = makeChild(top, {0, 0, 50, 50});
  const WindowHandle grandchild = makeChild(child, {0, 0, 10, 10});
  // Without WS_CHILD the handle passed as parent makes `top` the owner, so this window is
  // top-level yet goes when `top` does.
  const WindowHandle owned = createWindowEx(0, kRecordingClass, L"", WS_POPUP, {0, 0, 5, 5}, top, 0, 0);
  received().clear();
  destroyWindow(top);
  // Only window and message are kept, so the check is on order alone.
  std::vector<std::pair<WindowHandle, std::uint32_t>> order;
  for (const Received& r : receivedOf({WM_DESTROY, WM_NCDESTROY})) order.emplace_back(r.window, r.message);
  // The owned window is finished completely before `top` starts. Then WM_DESTROY runs down the
  // tree and WM_NCDESTROY comes back up, so a parent outlasts its children.
  EXPECT_THAT(order, ElementsAre(std::pair(owned, WM_DESTROY), std::pair(owned, WM_NCDESTROY),
                                 std::pair(top, WM_DESTROY), std::pair(child, WM_DESTROY),
                                 std::pair(grandchild, WM_DESTROY), std::pair(grandchild, WM_NCDESTROY),
                                 std::pair(child, WM_NCDESTROY), std::pair(top, WM_NCDESTROY)));
  EXPECT_TRUE(topLevelWindows().empty());
}

// Returns 1 for what it handled and 0 to leave a message to the dialog's default handling.
// WM_CLOSE gets 0, and that default turns it into the cancel command.
std::intptr_t closeOnInitProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
  if (message == WM_INITDIALOG) {
    // Posted, not sent, so it is taken from the queue by the modal loop once initialization is
    // over.
    postMessage(dialog, WM_CLOSE, 0, 0);
    return 1;
  }
  if (message == WM_COMMAND) {
    // The added 100 proves that the result came through this branch and not from a dialog ended
    // with plain IDCANCEL.
    endDialog(dialog, 100 + loWord(wParam));
    return 1;
  }
  return 0;
}

TEST_F(WindowTreeTest, ClosingADialogIsItsCancelCommand) {
  DialogTemplate t;
  t.style = WS_POPUP;
  t.rect = {0, 0, 50, 50};
  EXPECT_EQ(dialogBoxIndirectParam(t, nullptr, &closeOnInitProc, 0), 100 + IDCANCEL);
}

TEST_F(WindowTreeTest, UserDataAndStylesAreWindowWords) {
  const WindowHandle window = makeTopLevel({0, 0, 10, 10});
  // The setter returns the previous value, which is 0 for a new window.
  EXPECT_EQ(setWindowLongPtr(window, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(getWindowLongPtr(window, GWLP_USERDATA), 42);
  EXPECT_EQ(getWindowLongPtr(window, GWL_STYLE), WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(getWindowLongPtr(window, 0), 0) << "the class has no extra words";
  // Here 0 means refusal, not the previous value, which would be the address of the recording
  // procedure; the next check finds that still in place.
  EXPECT_EQ(setWindowLongPtr(window, GWLP_WNDPROC, 0), 0) << "a window keeps a procedure";
  EXPECT_EQ(getWindowLongPtr(window, GWLP_WNDPROC), reinterpret_cast<std::intptr_t>(&recordingProc));
  EXPECT_TRUE(setWindowText(window, L"Title"));
  EXPECT_EQ(getWindowText(window), L"Title");
  EXPECT_EQ(getClassLongPtr(window, GCL_STYLE), CS_DBLCLKS);
}

// Bounds of 300 x 200 to 800 x 600 that a window's procedure gives its sizes.
std::intptr_t boundedProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // The answer is written into the structure that lParam points to. The message still goes on to
  // recordingProc, which logs it so that the test can count it.
  if (message == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
    info->minTrackSize = {300, 200};
    info->maxTrackSize = {800, 600};
  }
  return recordingProc(window, message, wParam, lParam);
}

TEST_F(WindowTreeTest, ASizingFrameBoundsNewSizesByTheWindowsAnswer) {
  registerClass({L"QvBoundedWindow", &boundedProc, 0, 0, std::nullopt});
  const struct {
    const wchar_t* className;
    std::uint32_t style;
    // Both sizes are of the whole window, frame included, as getWindowRect reports them.
    Size asked;
    Size obtained;
    bool asks;  // whether WM_GETMINMAXINFO is sent
  } cases[] = {
      {L"QvBoundedWindow", WS_POPUP | WS_THICKFRAME, {100, 100}, {300, 200}, true},
      {L"QvBoundedWindow", WS_POPUP | WS_THICKFRAME, {1000, 1000}, {800, 600}, true},
      {L"QvBoundedWindow", WS_POPUP | WS_THICKFRAME, {500, 400}, {500, 400}, true},
      // Without an answer: at least the sizing frame (4 on each side), at most 32767.
      {kRecordingClass, WS_POPUP | WS_THICKFRAME, {2, 3}, {8, 8}, true},
      {kRecordingClass, WS_POPUP | WS_THICKFRAME, {40000, 50}, {32767, 50}, true},
      // A pop-up without sizing frame takes any size.
      {L"QvBoundedWindow", WS_POPUP, {100, 100}, {100, 100}, false},
  };
  for (const auto& c : cases) {
    // Each case starts from 600 x 500, which differs from every size asked for, so each call is a
    // real change.
    const WindowHandle window = createWindowEx(0, c.className, L"", c.style, {10, 10, 610, 510}, nullptr, 0, 0);
    // Drops what creation logged, so that the count below covers the resize alone.
    received().clear();
    setWindowPos(window, 0, 0, c.asked.width, c.asked.height, SWP_NOMOVE);
    const Rect r = getWindowRect(window);
    EXPECT_EQ((Size{r.width(), r.height()}), c.obtained) << c.asked.width << " x " << c.asked.height;
    // One question per resize, even when the size asked for is already within bounds; none without
    // a sizing frame.
    EXPECT_EQ(receivedOf({WM_GETMINMAXINFO}).size(), c.asks ? 1u : 0u) << c.asked.width;
    destroyWindow(window);
  }
}

}  // namespace
}  // namespace qv::platform::test_window
