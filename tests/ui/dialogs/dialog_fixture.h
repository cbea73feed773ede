// Copyright Quorvane. All rights reserved.
// What the dialog tests share: a dialog whose contents and reactions each test supplies,
// a probe control that records what reaches it, a run that scripts the user's input once
// the dialog's window exists (so the script can aim at where the controls really are) on
// the virtual clock, and one-shot timers that act, or look at the active window, while a
// dialog runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/focus.h"
#include "platform/window/window_fixture.h"
#include "ui/controls/generic_container.h"
#include "ui/dialogs/dialog_fonts.h"
#include "ui/dialogs/toolkit_dialog.h"

namespace qv::ui_test {

// Where focus went, by control name, in order.
inline std::vector<std::string>& focusLog() {
  static std::vector<std::string> log;
  return log;
}

class Probe : public CGenericControl {
 public:
  Probe(CGenericControl* parent, std::string name, const CRect& rect)
      : CGenericControl(parent, L""), name(std::move(name)) {
    SetRect(rect);
  }
  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  bool AcceptsMouse() const override { return true; }
  bool IsTabStop() const override { return tabStop; }
  bool WheelNeedsFocus() const override { return wheelNeedsFocus; }
  void OnFocusChanged(bool gained) override {
    if (gained) focusLog().push_back(name);
  }
  bool OnKeyDown(std::uint32_t key) override {
    if (key != qv::platform::VK_ESCAPE || !takesEscape) return false;
    ++escapesTaken;
    return true;
  }
  void OnMouseWheel(const CPoint&, int notches) override { wheelNotches.push_back(notches); }
  void OnLButtonDown(const CPoint& point) override { leftPresses.push_back(point); }
  void OnRButtonDown(const CPoint& point) override { rightPresses.push_back(point); }

  // The centre of the control's window on the screen.
  qv::platform::Point centre() const {
    const qv::platform::Rect r = qv::platform::getWindowRect(const_cast<Probe*>(this)->GetWindowHandle());
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  std::string name;
  bool tabStop = true;
  bool wheelNeedsFocus = false;
  bool takesEscape = false;
  int escapesTaken = 0;
  std::vector<int> wheelNotches;
  std::vector<CPoint> leftPresses;
  std::vector<CPoint> rightPresses;
};

class TestDialog : public CToolkitDialog {
 public:
  explicit TestDialog(CApplication* provider = nullptr, bool mainDialog = false)
      : CToolkitDialog(provider), _mainDialog(mainDialog) {}

  void BuildContents() override {
    if (build) build(*this);
  }
  void OnDialogCreated() override {
    if (created) created(*this);
  }
  bool IsMainDialog() const override { return _mainDialog; }
  void OnUserMessage(std::uintptr_t id) override {
    userMessages.push_back(id);
    if (userMessage) userMessage(*this, id);
  }
  bool OnKeyDown(std::uint32_t key) override {
    if (keyDown) keyDown(*this, key);
    return false;
  }
  bool OnOK() override {
    ++okAsked;
    return refuseOK ? false : CToolkitDialog::OnOK();
  }
  bool OnCancel(bool fromClose) override {
    cancelAsked.push_back(fromClose);
    return CToolkitDialog::OnCancel(fromClose);
  }
  bool ReverseButtonBar() const override { return reverseBar; }
  void OnClosedWithOK() override { closedWith = "ok"; }
  void OnClosedOtherwise() override { closedWith = "otherwise"; }

  Probe* addProbe(CGenericControl& parent, std::string name, const CRect& rect) {
    return static_cast<Probe*>(parent.Add(new Probe(&parent, std::move(name), rect)));
  }

  std::function<void(TestDialog&)> build;
  std::function<void(TestDialog&)> created;
  std::function<void(TestDialog&, std::uintptr_t)> userMessage;
  std::function<void(TestDialog&, std::uint32_t)> keyDown;
  std::vector<std::uintptr_t> userMessages;
  bool refuseOK = false;
  bool reverseBar = false;
  int okAsked = 0;
  std::vector<bool> cancelAsked;  // the close flag of each OnCancel
  std::string closedWith;

 private:
  bool _mainDialog;
};

// A window-less timer that runs its action once, `elapse` milliseconds after it is armed,
// inside whichever message loop runs then (a modal dialog's, typically). Timer callbacks
// are plain functions, so armed timers are found by their ids; one that has not fired is
// disarmed when it goes.
class OneShotTimer {
 public:
  OneShotTimer() = default;
  OneShotTimer(const OneShotTimer&) = delete;
  OneShotTimer& operator=(const OneShotTimer&) = delete;
  ~OneShotTimer() { disarm(); }

  void arm(std::uint32_t elapse, std::function<void()> action) {
    disarm();
    _action = std::move(action);
    _id = qv::platform::setTimer(elapse, &fire);
    armed()[_id] = this;
  }
  // Nothing when it has fired or was never armed.
  void disarm() {
    if (_id == 0) return;
    qv::platform::killTimer(_id);
    armed().erase(std::exchange(_id, 0));
  }

 private:
  static std::map<std::uintptr_t, OneShotTimer*>& armed() {
    static std::map<std::uintptr_t, OneShotTimer*> timers;
    return timers;
  }
  // Disarmed before the action runs, so the action may arm the timer again.
  static void fire(qv::platform::WindowHandle, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    const auto found = armed().find(id);
    if (found == armed().end()) {
      qv::platform::killTimer(id);
      return;
    }
    OneShotTimer& timer = *found->second;
    timer.disarm();
    const std::function<void()> action = std::move(timer._action);
    action();
  }

  std::function<void()> _action;
  std::uintptr_t _id = 0;
};

// What a one-shot timer saw while a modal dialog ran: the title of the active window and
// whether the window the dialog runs over was enabled.
class ActiveWindowLook {
 public:
  // Looks once, `elapse` milliseconds from now, at the active window and at `under`.
  void arm(std::uint32_t elapse, qv::platform::WindowHandle under) {
    _timer.arm(elapse, [this, under] {
      activeTitle = qv::platform::getWindowText(qv::platform::getActiveWindow());
      underEnabled = qv::platform::isWindowEnabled(under);
    });
  }

  std::wstring activeTitle;
  std::optional<bool> underEnabled;

 private:
  OneShotTimer _timer;
};

class DialogTest : public qv::platform::test_window::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    focusLog().clear();
    ResetLastDialogWorkArea();
  }
  void TearDown() override {
    DpiScaleX = 1.0;
    DpiScaleY = 1.0;
    ResetLastDialogWorkArea();
    WindowTest::TearDown();
  }

  // Runs the dialog modally; `script` is filled by `scriptInput` once the window exists
  // and installed then.
  bool runModal(TestDialog& dialog, const std::function<void(TestDialog&, qv::platform::InputScript&)>& scriptInput,
                CGenericDialog* owner = nullptr, bool resizable = false) {
    auto before = dialog.created;
    dialog.created = [&, before](TestDialog& d) {
      if (before) before(d);
      scriptInput(d, script);
      qv::platform::setInputScript(&script);
    };
    const bool answer = dialog.DoModal(owner, L"Test", resizable);
    dialog.created = before;
    return answer;
  }

  // The screen at `dpi` pixels per inch with the given monitors (default: one 1920 x 1080
  // monitor whose work area leaves 40 pixels at the bottom).
  static void useScreen(int dpi, std::vector<qv::platform::MonitorInfo> monitors = {}) {
    qv::platform::ScreenDescription screen = qv::platform::defaultScreen();
    if (!monitors.empty()) screen.monitors = std::move(monitors);
    screen.dpiX = dpi;
    screen.dpiY = dpi;
    qv::platform::setScreen(screen);
  }

  qv::platform::InputScript script;
};

// The twelve shared fonts: these heights, regular and bold in turn, all of `face`.
inline void expectFontTable(const DialogFontTable& table, const int (&heights)[kDialogFontCount], const wchar_t* face) {
  for (int i = 0; i < kDialogFontCount; ++i) {
    EXPECT_EQ(table.fonts[i].height, heights[i]) << i;
    EXPECT_EQ(table.fonts[i].weight, i % 2 ? 700 : 400) << i;
    EXPECT_EQ(table.fonts[i].face, face) << i;
  }
}

}  // namespace qv::ui_test
