// Copyright Quorvane. All rights reserved.
// Dialogs made from in-memory templates.
#include "platform/window/dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/window/focus.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

// Creates dialogs from a template of three controls and checks what WM_INITDIALOG carries, how
// dialog units become pixels, who gets the focus and what is left when creation fails. The dialog
// procedure has no test object to reach, so it reports through the global initSeen and takes its
// answer from the global initAnswer. The fixture resets both before each test; a test that wants
// another answer must set it before creating the dialog.
struct InitSeen {
  int count = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::size_t itemsAtInit = 0;
};
InitSeen initSeen;
// Non-zero lets the dialog give the focus to its first tab stop; zero tells it to leave the focus
// alone.
std::intptr_t initAnswer = 1;

std::intptr_t initRecordingProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  if (message != WM_INITDIALOG) return 0;
  // The count goes up with each message while the other values are replaced, so a repeated message
  // would show. The children are counted here, inside the message, to prove that the controls
  // exist before it is sent.
  initSeen = {initSeen.count + 1, wParam, lParam, childWindows(dialog).size()};
  return initAnswer;
}

// The label is no tab stop, which makes OK the first one although it is second in the list. The
// style has no WS_VISIBLE, so a modeless dialog made from this stays hidden.
DialogTemplate threeItems() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.rect = {10, 20, 210, 120};
  t.title = L"Template";
  t.items = {
      {L"STATIC", L"Label", 100, WS_VISIBLE, 0, {5, 5, 95, 15}},
      {L"BUTTON", L"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, {100, 80, 150, 94}},
      {kRecordingClass, L"Custom", 200, WS_VISIBLE | WS_TABSTOP, 0, {5, 30, 95, 42}},
  };
  return t;
}

class DialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    initSeen = {};
    initAnswer = 1;
  }
};

TEST_F(DialogTest, TheInitMessageCarriesTheCallersParameterAndFindsTheControlsMade) {
  // Only the address matters: it is a value that could not turn up in lParam by chance.
  int callerData = 0;
  const auto param = reinterpret_cast<std::intptr_t>(&callerData);
  const WindowHandle dialog = createDialogIndirectParam(threeItems(), nullptr, &initRecordingProc, param);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(initSeen.count, 1);
  EXPECT_EQ(initSeen.lParam, param);
  EXPECT_EQ(initSeen.itemsAtInit, 3u);
  // wParam is the first tab stop, and the non-zero answer gave it the focus.
  EXPECT_EQ(initSeen.wParam, reinterpret_cast<std::uintptr_t>(getDlgItem(dialog, IDOK)));
  EXPECT_EQ(getFocus(), getDlgItem(dialog, IDOK));
}

TEST_F(DialogTest, ControlsComeWithTheirClassTextIdStyleAndPixelRectangle) {
  struct Case {
    int dpi;
    Rect okButton;  // pixels: 8 x 16 base units scaled by dpi / 96, a quarter and an eighth each
    Rect dialogClient;
  };
  // At 96 dpi the base unit is 8 x 16 pixels, so the left edge is 100 * 8 / 4 = 200 and the top 80
  // * 16 / 8 = 160. At 144 dpi it is 12 x 24, which gives 300 and 240.
  const Case cases[] = {
      {96, {200, 160, 300, 188}, {0, 0, 400, 200}},
      {144, {300, 240, 450, 282}, {0, 0, 600, 300}},
  };
  for (const Case& c : cases) {
    ScreenDescription screen = defaultScreen();
    screen.dpiX = screen.dpiY = c.dpi;
    // Has to come before the dialog is created, since the units are turned into pixels for the
    // screen in force then.
    setScreen(screen);
    const WindowHandle dialog = createDialogIndirectParam(threeItems(), nullptr, &initRecordingProc, 0);
    ASSERT_NE(dialog, nullptr);
    const WindowHandle ok = getDlgItem(dialog, IDOK);
    EXPECT_EQ(getClassName(ok), L"BUTTON");
    EXPECT_EQ(getWindowText(ok), L"OK");
    EXPECT_EQ(getDlgCtrlID(ok), IDOK);
    // WS_CHILD isn't in the template; creation adds it to every control.
    EXPECT_EQ(getWindowLongPtr(ok, GWL_STYLE), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    EXPECT_EQ(getParent(ok), dialog);
    // The expected rectangle is relative to the client area but getWindowRect answers in screen
    // coordinates. Going through the client origin also takes in the caption and frame.
    const Point origin = clientToScreen(dialog, {0, 0});
    EXPECT_EQ(getWindowRect(ok), c.okButton.offset(origin.x, origin.y)) << c.dpi << " dpi";
    EXPECT_EQ(getClientRect(dialog), c.dialogClient) << c.dpi << " dpi";
    EXPECT_EQ(getWindowText(getDlgItem(dialog, 200)), L"Custom");
    destroyWindow(dialog);
  }
}

TEST_F(DialogTest, AZeroAnswerToTheInitMessageLeavesTheFocusAlone) {
  initAnswer = 0;
  const WindowHandle dialog = createDialogIndirectParam(threeItems(), nullptr, &initRecordingProc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(getFocus(), nullptr);
  // The template had no WS_VISIBLE: the dialog is not shown.
  EXPECT_FALSE(isWindowVisible(dialog));
}

TEST_F(DialogTest, AControlOfAnUnknownClassFailsTheWholeDialog) {
  DialogTemplate t = threeItems();
  // The bad item comes after three good ones, so their windows and the dialog's own must be
  // removed again, and the init message must not have been sent.
  t.items.push_back({L"NoSuchClass", L"", 300, 0, 0, {0, 0, 10, 10}});
  EXPECT_EQ(createDialogIndirectParam(t, nullptr, &initRecordingProc, 0), nullptr);
  EXPECT_EQ(initSeen.count, 0);
  EXPECT_TRUE(topLevelWindows().empty());
  // The modal call has no handle to return, so it reports the failure as -1.
  EXPECT_EQ(dialogBoxIndirectParam(t, nullptr, &initRecordingProc, 0), -1);
}

TEST_F(DialogTest, ACentredDialogSitsInTheMiddleOfTheWorkArea) {
  DialogTemplate t = threeItems();
  t.style |= DS_CENTER;
  const WindowHandle dialog = createDialogIndirectParam(t, nullptr, &initRecordingProc, 0);
  const Rect r = getWindowRect(dialog);
  // Work area 1920 x 1040; the window is the 400 x 200 client plus the caption frame.
  EXPECT_EQ(r.left + r.right, 1920);
  // The sum of two opposite edges is twice the centre, so the check holds whatever height the
  // caption adds: a top of 400 and a bottom of 640 also give 1040.
  EXPECT_EQ(r.top + r.bottom, 1040);
}

}  // namespace
}  // namespace qv::platform::test_window
