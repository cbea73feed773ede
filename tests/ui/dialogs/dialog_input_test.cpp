// Copyright Quorvane. All rights reserved.
// The modal loop as a user meets it: Tab order over the control table, Escape taken by a
// control or cancelling the dialog, wheel notches, the mouse buttons reaching the control
// under the cursor, OK and Cancel ending the dialog with their results, and user messages
// posted before the window existed.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "ui/buttons/push_button.h"

namespace qv::ui_test {
namespace {

using qv::platform::InputScript;
using qv::platform::VK_ESCAPE;
using qv::platform::VK_RETURN;
using qv::platform::VK_SHIFT;
using qv::platform::VK_TAB;

class DialogInputTest : public DialogTest {};

// The table holds controls in creation order, a group after its children: A, B, C, D, G,
// E, F. Tab skips B (no tab stop), D (disabled), G (no tab stop) and E (hidden).
TEST_F(DialogInputTest, TabWalksTheControlTableAndWrapsBothWays) {
  TestDialog dialog;
  dialog.build = [](TestDialog& d) {
    d.addProbe(d, "A", {10, 10, 60, 30});
    d.addProbe(d, "B", {10, 40, 60, 60})->tabStop = false;
    auto* group = static_cast<CGenericContainer*>(d.Add(new CGenericContainer(&d, L"")));
    d.addProbe(*group, "C", {10, 70, 60, 90});
    d.addProbe(*group, "D", {10, 100, 60, 120})->Enable(false);
    d.addProbe(d, "E", {10, 130, 60, 150})->SetVisible(false);
    d.addProbe(d, "F", {10, 160, 60, 180});
  };
  const bool ok = runModal(dialog, [](TestDialog&, InputScript& s) {
    s.key(VK_TAB).key(VK_TAB).key(VK_TAB).key(VK_TAB);
    s.keyDown(VK_SHIFT).key(VK_TAB).key(VK_TAB).keyUp(VK_SHIFT);
    s.key(VK_ESCAPE);
  });
  EXPECT_EQ(focusLog(), (std::vector<std::string>{"A", "C", "F", "A", "F", "C"}));
  EXPECT_FALSE(ok);
  EXPECT_EQ(dialog.GetResult(), 2);
}

TEST_F(DialogInputTest, EscapeTakenByTheFocusedControlKeepsTheDialogOpen) {
  TestDialog dialog;
  Probe* taker = nullptr;
  Probe* other = nullptr;
  dialog.build = [&](TestDialog& d) {
    taker = d.addProbe(d, "taker", {10, 10, 60, 30});
    taker->takesEscape = true;
    other = d.addProbe(d, "other", {10, 40, 60, 60});
  };
  std::vector<std::uint32_t> keysAtDialog;
  dialog.keyDown = [&](TestDialog&, std::uint32_t key) { keysAtDialog.push_back(key); };
  const bool ok = runModal(dialog, [](TestDialog&, InputScript& s) {
    s.key(VK_TAB).key(VK_ESCAPE).key(VK_TAB).key(VK_ESCAPE);
  });
  EXPECT_EQ(taker->escapesTaken, 1);
  EXPECT_EQ(focusLog(), (std::vector<std::string>{"taker", "other"}));
  // Only the Escape the control left reached the dialog, and it cancelled.
  EXPECT_EQ(keysAtDialog, (std::vector<std::uint32_t>{VK_ESCAPE}));
  EXPECT_FALSE(ok);
  EXPECT_EQ(dialog.GetResult(), 2);
  EXPECT_EQ(dialog.cancelAsked, (std::vector<bool>{false}));
  EXPECT_EQ(dialog.closedWith, "otherwise");
}

// A notch is 120 units; the count truncates, so half a notch turns nothing.
TEST_F(DialogInputTest, WheelTurnsReachTheControlUnderTheCursorInWholeNotches) {
  TestDialog dialog;
  Probe* under = nullptr;
  dialog.build = [&](TestDialog& d) { under = d.addProbe(d, "under", {20, 20, 120, 60}); };
  runModal(dialog, [&](TestDialog&, InputScript& s) {
    s.move(under->centre()).wheel(-120).wheel(60).wheel(-60).wheel(240).wheel(-359).key(VK_ESCAPE);
  });
  EXPECT_EQ(under->wheelNotches, (std::vector<int>{-1, 0, 0, 2, -2}));
}

// A control that wants the focus for the wheel ignores it under the cursor, and takes it
// once it has the focus, wherever the cursor is.
TEST_F(DialogInputTest, AControlThatNeedsTheFocusForTheWheelTakesItOnlyWhenFocused) {
  TestDialog dialog;
  Probe* slider = nullptr;
  dialog.build = [&](TestDialog& d) {
    slider = d.addProbe(d, "slider", {20, 20, 120, 60});
    slider->wheelNeedsFocus = true;
  };
  runModal(dialog, [&](TestDialog& d, InputScript& s) {
    const qv::platform::Rect window = qv::platform::getWindowRect(d.GetDialogWindow());
    s.move(slider->centre()).wheel(-120);
    s.key(VK_TAB).move({window.right - 30, window.bottom - 30}).wheel(120).key(VK_ESCAPE);
  });
  EXPECT_EQ(slider->wheelNotches, (std::vector<int>{1}));
}

TEST_F(DialogInputTest, MouseButtonsReachTheControlUnderTheCursorAtItsLogicalPoint) {
  useScreen(144);
  TestDialog dialog;
  Probe* target = nullptr;
  dialog.build = [&](TestDialog& d) { target = d.addProbe(d, "target", {20, 20, 120, 60}); };
  runModal(dialog, [&](TestDialog&, InputScript& s) {
    // 30 x 15 pixels into the control's window: 20 x 10 logical units at 1.5.
    const qv::platform::Rect r = qv::platform::getWindowRect(target->GetWindowHandle());
    s.move({r.left + 30, r.top + 15}).press().release();
    s.press(qv::platform::MouseButton::right).release(qv::platform::MouseButton::right);
    s.key(VK_ESCAPE);
  });
  EXPECT_EQ(target->leftPresses, (std::vector<CPoint>{{20, 10}}));
  EXPECT_EQ(target->rightPresses, (std::vector<CPoint>{{20, 10}}));
  // The press held the capture for the control only until the release.
  EXPECT_EQ(dialog.GetCaptureControl(), nullptr);
}

struct CloseCase {
  const char* name;
  bool refuseOK;
  std::vector<const char*> clicks;  // "OK" or "Cancel", in order
  bool pressEnter;
  bool answer;
  int result;
  int okAsked;
  const char* closedWith;
};

class DialogCloseTest : public DialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(DialogCloseTest, EndsWithTheButtonsResult) {
  const CloseCase& c = GetParam();
  TestDialog dialog;
  dialog.refuseOK = c.refuseOK;
  dialog.build = [](TestDialog& d) {
    d.CreateOKButton()->MoveTo(100, 100);
    d.CreateCancelButton()->MoveTo(200, 100);
  };
  const bool answer = runModal(dialog, [&](TestDialog& d, InputScript& s) {
    for (const char* click : c.clicks) {
      CPushButton* button = std::string(click) == "OK" ? d.GetOKButton() : d.GetCancelButton();
      const qv::platform::Rect r = qv::platform::getWindowRect(button->GetWindowHandle());
      s.click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    if (c.pressEnter) s.key(VK_RETURN);
  });
  EXPECT_EQ(answer, c.answer);
  EXPECT_EQ(dialog.GetResult(), c.result);
  EXPECT_EQ(dialog.okAsked, c.okAsked);
  EXPECT_EQ(dialog.closedWith, c.closedWith);
  EXPECT_FALSE(qv::platform::isWindow(dialog.GetDialogWindow()));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DialogCloseTest,
    ::testing::Values(CloseCase{"OK", false, {"OK"}, false, true, 1, 1, "ok"},
                      CloseCase{"Cancel", false, {"Cancel"}, false, false, 2, 0, "otherwise"},
                      CloseCase{"RefusedOKThenCancel", true, {"OK", "Cancel"}, false, false, 2, 1, "otherwise"},
                      CloseCase{"EnterIsOK", false, {}, true, true, 1, 1, "ok"}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the window asks OnCancel as a close and leaves no result: the dialog did not end
// through a button.
TEST_F(DialogInputTest, ClosingTheWindowAsksCancelAndEndsWithoutAResult) {
  TestDialog dialog;
  dialog.keyDown = [](TestDialog& d, std::uint32_t) {
    qv::platform::sendMessage(d.GetDialogWindow(), qv::platform::WM_CLOSE, 0, 0);
  };
  const bool ok = runModal(dialog, [](TestDialog&, InputScript& s) { s.key(qv::platform::VK_SPACE); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(dialog.GetResult(), 0);
  EXPECT_EQ(dialog.cancelAsked, (std::vector<bool>{true}));
  EXPECT_EQ(dialog.closedWith, "otherwise");
}

TEST_F(DialogInputTest, TheOKAndCancelButtonsAreSizedAndOKIsTheDefault) {
  TestDialog dialog;
  dialog.build = [](TestDialog& d) {
    d.CreateOKButton();
    d.CreateCancelButton();
  };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.key(VK_ESCAPE); });
  for (CPushButton* button : {dialog.GetOKButton(), dialog.GetCancelButton()}) {
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetWidth(), 90);
    EXPECT_EQ(button->GetHeight(), 22);
    EXPECT_EQ(button->GetMargin(), 1);
  }
  EXPECT_EQ(dialog.GetOKButton()->GetText(), L"OK");
  EXPECT_EQ(dialog.GetCancelButton()->GetText(), L"Cancel");
  EXPECT_TRUE(dialog.GetOKButton()->IsDefault());
  EXPECT_FALSE(dialog.GetCancelButton()->IsDefault());
}

// Identifiers posted before the window existed arrive once each, in ascending order, when
// it is initialised; one posted afterwards goes through the queue.
TEST_F(DialogInputTest, UserMessagesPostedBeforeInitialisationArriveOnceInOrder) {
  TestDialog dialog;
  dialog.PostUserMessage(7);
  dialog.PostUserMessage(3);
  dialog.PostUserMessage(7);
  dialog.userMessage = [](TestDialog& d, std::uintptr_t id) {
    if (id == 3) d.PostUserMessage(9);
  };
  std::vector<std::uintptr_t> atCreation;
  dialog.created = [&](TestDialog& d) { atCreation = d.userMessages; };
  runModal(dialog, [](TestDialog&, InputScript& s) { s.pause(10).key(VK_ESCAPE); });
  EXPECT_EQ(atCreation, (std::vector<std::uintptr_t>{3, 7}));
  EXPECT_EQ(dialog.userMessages, (std::vector<std::uintptr_t>{3, 7, 9}));
}

// A multi-line edit that wants Enter.
class EditProbe : public Probe {
 public:
  using Probe::Probe;
  const ControlWindowClass* GetWindowClass() const override { return &kEditClass; }
  static constexpr ControlWindowClass kEditClass{L"EDIT", qv::platform::ES_MULTILINE | qv::platform::ES_WANTRETURN, 0};
};

// A modeless dialog has no default button: Enter reaches a multi-line edit that wants it
// and is swallowed everywhere else, and so is Escape.
TEST_F(DialogInputTest, InAModelessDialogEnterReachesOnlyAnEditThatTakesIt) {
  TestDialog modal;
  TestDialog modeless;
  EditProbe* edit = nullptr;
  Probe* plain = nullptr;
  modeless.build = [&](TestDialog& d) {
    edit = static_cast<EditProbe*>(d.Add(new EditProbe(&d, "edit", {10, 10, 110, 60})));
    plain = d.addProbe(d, "plain", {10, 70, 110, 90});
  };
  std::vector<std::uint32_t> keysAtModeless;
  bool modelessOpenAtEscape = false;
  std::wstring editTextAtEscape;
  modeless.keyDown = [&](TestDialog& d, std::uint32_t key) {
    keysAtModeless.push_back(key);
    if (keysAtModeless.size() == 1) plain->SetFocus();
    if (key == VK_ESCAPE) {
      modelessOpenAtEscape = qv::platform::isWindow(d.GetDialogWindow());
      editTextAtEscape = qv::platform::getWindowText(edit->GetWindowHandle());
      modal.Cancel();
    }
  };
  runModal(modal, [&](TestDialog& d, InputScript& s) {
    ASSERT_TRUE(modeless.CreateModeless(&d, L"", false));
    qv::platform::showWindow(modeless.GetDialogWindow(), qv::platform::SW_SHOW);
    edit->SetFocus();
    s.key(VK_RETURN).key(VK_RETURN).key(VK_ESCAPE);
  });
  // One line break: the first Enter only; the second went to the plain control.
  EXPECT_EQ(editTextAtEscape, L"\r\n");
  EXPECT_EQ(keysAtModeless, (std::vector<std::uint32_t>{VK_RETURN, VK_RETURN, VK_ESCAPE}));
  EXPECT_EQ(modeless.okAsked, 0);
  EXPECT_TRUE(modelessOpenAtEscape);
  EXPECT_EQ(modal.GetResult(), 2);
}

}  // namespace
}  // namespace qv::ui_test
