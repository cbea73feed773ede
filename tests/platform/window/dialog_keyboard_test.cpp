// Copyright Quorvane. All rights reserved.
// The dialog keyboard: Tab order, and Enter, Escape, Space and clicks ending a dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/window/dialog.h"
#include "platform/window/focus.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

using ::testing::ElementsAre;

// Plays scripted keys and mouse actions into dialogs built from in-memory templates and checks
// where the focus goes, which command ends the dialog and what an edit holds at that moment. The
// modal tests rest on the dialog procedure turning a WM_COMMAND into the dialog's result, so the
// number dialogBoxIndirectParam returns tells which control or key acted. The tab-order test uses
// a modeless dialog instead and pumps its messages by hand, one script per key press. A script is
// handed over by pointer and has to stay alive while a message loop reads from it.
std::intptr_t endOnCommandProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t) {
  if (message == WM_INITDIALOG) return 1;
  if (message == WM_COMMAND) {
    endDialog(dialog, loWord(wParam));
    return 1;
  }
  return 0;
}

// Global because a dialog procedure is a plain function and can't capture a test's local variable.
std::wstring editTextAtEnd;

// Ends the dialog on any command, keeping what the edit (id 10) held then.
std::intptr_t endKeepingTextProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  // Read before endDialog: the dialog and its edit are gone by the time dialogBoxIndirectParam
  // returns to the test.
  if (message == WM_COMMAND) editTextAtEnd = getWindowText(getDlgItem(dialog, 10));
  return endOnCommandProc(dialog, message, wParam, lParam);
}

// The two styles differ in WS_TABSTOP alone, so an item made with this one is passed over by Tab
// for that reason and no other.
constexpr std::uint32_t kShown = WS_VISIBLE;
constexpr std::uint32_t kStop = WS_VISIBLE | WS_TABSTOP;

DialogItemTemplate item(const wchar_t* className, int id, std::uint32_t style, Rect rect = {0, 0, 20, 10}) {
  return {className, L"", id, style, 0, rect};
}

// The loop of a modeless dialog: isDialogMessage looks at each message first, and what it takes
// must not be translated or dispatched as well, or a Tab would also reach the focused control. It
// returns once no message is left or WM_QUIT comes.
void pumpDialog(WindowHandle dialog) {
  Message message;
  while (peekMessage(message, true) && message.message != WM_QUIT) {
    if (!isDialogMessage(dialog, message)) {
      translateMessage(message);
      dispatchMessage(message);
    }
  }
}

using DialogKeyboardTest = WindowTest;

// Items 11, 12 and 14 each miss one condition (tab stop, enabled, shown), so a wrong stop in the
// recorded order points at the condition that was ignored.
TEST_F(DialogKeyboardTest, TabAndShiftTabWalkTheShownEnabledTabStopsAndWrapAround) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.rect = {0, 0, 200, 100};
  t.items = {
      item(kRecordingClass, 10, kStop),
      item(kRecordingClass, 11, kShown),                // no tab stop
      item(kRecordingClass, 12, kStop | WS_DISABLED),   // disabled
      item(L"BUTTON", 13, kStop),
      item(kRecordingClass, 14, WS_TABSTOP),            // hidden
      item(kRecordingClass, 15, kStop),
  };
  const WindowHandle dialog = createDialogIndirectParam(t, nullptr, &endOnCommandProc, 0);
  ASSERT_NE(dialog, nullptr);
  // The first entry is the focus that creation gave, before any key: endOnCommandProc answers
  // WM_INITDIALOG with 1, which lets the first tab stop, item 10, have it.
  std::vector<int> focusOrder{getDlgCtrlID(getFocus())};
  // Shift goes down before Tab and up after it, so it is held while Tab is handled. The script is
  // local to the call and is therefore taken out again before the lambda returns.
  const auto press = [&](bool shift) {
    InputScript script;
    if (shift) script.keyDown(VK_SHIFT);
    script.key(VK_TAB);
    if (shift) script.keyUp(VK_SHIFT);
    setInputScript(&script);
    pumpDialog(dialog);
    setInputScript(nullptr);
    focusOrder.push_back(getDlgCtrlID(getFocus()));
  };
  for (int i = 0; i < 3; ++i) press(false);
  for (int i = 0; i < 3; ++i) press(true);
  // From 10, three Tabs give 13, 15 and, wrapping at the end, 10; three Shift+Tabs then wrap at
  // the start to 15 and go back over 13 to 10.
  EXPECT_THAT(focusOrder, ElementsAre(10, 13, 15, 10, 15, 13, 10));
  // Tab never reached the focused control as a key or a character (Shift did).
  for (const Received& r : receivedOf({WM_KEYDOWN, WM_CHAR})) EXPECT_EQ(r.wParam, VK_SHIFT);
}

TEST_F(DialogKeyboardTest, EnterEscapeSpaceAndClicksEndTheDialogWithTheirCommand) {
  // Pixels at 96 dpi: dialog units times 2; the dialog has no frame and lies at (0, 0).
  const DialogItemTemplate field = item(kRecordingClass, 10, kStop);
  // In pixels the button covers x 20 to 120 and y 100 to 128. The click at (50, 110) is inside it,
  // while the drag's end at (50, 10) is above it and also right of the field, which ends at x 40.
  const DialogItemTemplate ok{L"BUTTON", L"OK", IDOK, kStop | BS_PUSHBUTTON, 0, {10, 50, 60, 64}};
  const DialogItemTemplate cancel{L"BUTTON", L"Cancel", IDCANCEL, kStop, 0, {70, 50, 120, 64}};
  // Its id, 20, differs from IDOK, so the result shows whether Enter took the default button's
  // command or fell back to OK.
  const DialogItemTemplate apply{L"BUTTON", L"Apply", 20, kStop | BS_DEFPUSHBUTTON, 0, {130, 50, 180, 64}};
  DialogItemTemplate disabledApply = apply;
  disabledApply.style |= WS_DISABLED;
  struct Case {
    std::string name;
    std::vector<DialogItemTemplate> items;
    std::function<void(InputScript&)> keys;
    std::intptr_t expected;
  };
  // The focus starts on the field, so one Tab reaches OK and two reach Cancel. Where a step should
  // do nothing, an Escape follows to end the modal loop: IDCANCEL then proves the step before it
  // had no effect, since a working one would have ended the dialog with 20 or IDOK first.
  const std::vector<Case> cases = {
      {"Enter gives OK", {field, ok, cancel}, [](InputScript& s) { s.key(VK_RETURN); }, IDOK},
      {"Escape gives Cancel", {field, ok, cancel}, [](InputScript& s) { s.key(VK_ESCAPE); }, IDCANCEL},
      {"Enter gives the focused button's command", {field, ok, cancel},
       [](InputScript& s) { s.key(VK_TAB).key(VK_TAB).key(VK_RETURN); }, IDCANCEL},
      {"Enter gives the default button's command", {field, ok, apply},
       [](InputScript& s) { s.key(VK_RETURN); }, 20},
      {"Enter does nothing with the default button disabled", {field, disabledApply, cancel},
       [](InputScript& s) { s.key(VK_RETURN).key(VK_ESCAPE); }, IDCANCEL},
      {"Space presses the focused button", {field, ok, cancel},
       [](InputScript& s) { s.key(VK_TAB).key(VK_SPACE); }, IDOK},
      {"a click presses the button", {field, ok, cancel}, [](InputScript& s) { s.click({50, 110}); }, IDOK},
      {"a press dragged off the button presses nothing", {field, ok, cancel},
       [](InputScript& s) { s.move({50, 110}).press().move({50, 10}).release().key(VK_ESCAPE); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    DialogTemplate t;
    // WS_VISIBLE is left out on purpose of the template alone: the modal call shows the dialog
    // itself, which the click cases depend on.
    t.style = WS_POPUP;
    t.rect = {0, 0, 200, 100};
    t.items = c.items;
    InputScript script;
    c.keys(script);
    setInputScript(&script);
    EXPECT_EQ(dialogBoxIndirectParam(t, nullptr, &endOnCommandProc, 0), c.expected) << c.name;
    EXPECT_TRUE(topLevelWindows().empty()) << c.name;
  }
}

TEST_F(DialogKeyboardTest, EditsTakeTheTypingAndAMultiLineEditKeepsEnter) {
  struct Case {
    std::string name;
    std::uint32_t editStyle;
    std::function<void(InputScript&)> keys;
    std::wstring text;
    std::intptr_t result;
  };
  // Keys are given by virtual key and no Shift is held, so 'A' types a small a. In the first case
  // A, B, Backspace, C leaves "ac". With ES_WANTRETURN Enter becomes a line break in the text and
  // Escape has to end the dialog; without it the same key goes to the dialog and gives IDOK.
  const std::vector<Case> cases = {
      {"typing and Backspace, Enter for the dialog", 0,
       [](InputScript& s) { s.key('A').key('B').key(VK_BACK).key('C').key(VK_RETURN); }, L"ac", IDOK},
      {"read-only takes nothing", ES_READONLY, [](InputScript& s) { s.key('A').key(VK_ESCAPE); }, L"", IDCANCEL},
      {"multi-line wanting Enter", ES_MULTILINE | ES_WANTRETURN,
       [](InputScript& s) { s.key('A').key(VK_RETURN).key('B').key(VK_ESCAPE); }, L"a\r\nb", IDCANCEL},
      {"multi-line leaving Enter", ES_MULTILINE,
       [](InputScript& s) { s.key('A').key(VK_RETURN); }, L"a", IDOK},
  };
  for (const Case& c : cases) {
    DialogTemplate t;
    t.style = WS_POPUP;
    t.rect = {0, 0, 200, 100};
    // The edit comes first so that it starts with the focus. There is no Cancel button, so the
    // Escape cases also show that IDCANCEL needs no such control.
    t.items = {item(L"EDIT", 10, kStop | c.editStyle, {5, 5, 150, 40}),
               {L"BUTTON", L"OK", IDOK, kStop, 0, {10, 50, 60, 64}}};
    InputScript script;
    c.keys(script);
    setInputScript(&script);
    // A text no case expects, so a run in which no command reached the procedure can't pass on the
    // text left by the case before.
    editTextAtEnd = L"untouched";
    EXPECT_EQ(dialogBoxIndirectParam(t, nullptr, &endKeepingTextProc, 0), c.result) << c.name;
    EXPECT_EQ(editTextAtEnd, c.text) << c.name;
  }
}

}  // namespace
}  // namespace qv::platform::test_window
