// Copyright Quorvane. All rights reserved.
// What the button tests share: a button that can be checked and records its presses,
// paints and actions, and a message loop that routes the left mouse button to controls
// the way a dialog's message handling does (the capture control while the button is
// held, the hit test otherwise).
#pragma once

#include <vector>

#include "../controls/control_fixture.h"
#include "platform/window/focus.h"
#include "ui/buttons/generic_button.h"

namespace qv::ui_test {

class TestButton : public CGenericButton {
 public:
  TestButton(CGenericControl* parent, const wchar_t* text, const CRect& rect) : CGenericButton(parent, text) {
    SetRect(rect);
  }
  bool IsChecked() override { return checked; }
  void OnLButtonDown(const CPoint& point) override {
    presses.push_back(qv::platform::currentLoopTime());
    if (disableAfterPresses != 0 && static_cast<int>(presses.size()) == disableAfterPresses) Enable(false);
    CGenericButton::OnLButtonDown(point);
  }
  void Paint(ControlDraw& draw) override {
    ++paints;
    CGenericButton::Paint(draw);
  }

  bool checked = false;
  int disableAfterPresses = 0;  // 0: never
  std::vector<std::uint64_t> presses;  // loop times of OnLButtonDown
  int paints = 0;
};

struct ActionRecord {
  CGenericControl* sender;
  int commandId;
};

class RecordingHandler : public CControlActionHandler {
 public:
  bool OnAction(CGenericControl* sender, void*, int commandId) override {
    actions.push_back({sender, commandId});
    return true;
  }
  std::vector<ActionRecord> actions;
};

// Mouse messages reach the dialog's controls as the dialog routes them.
inline void routeMouse(CGenericDialog& dialog, const qv::platform::Message& m) {
  using namespace qv::platform;
  if (m.message != WM_MOUSEMOVE && m.message != WM_LBUTTONDOWN && m.message != WM_LBUTTONUP) return;
  const Point cursor = getCursorPos();
  CGenericControl* control = dialog.GetCaptureControl();
  if (!control) control = dialog.HitTest({cursor.x, cursor.y});
  CPoint point{};
  if (control) {
    const Point client = screenToClient(control->GetWindowHandle(), cursor);
    point = {DeviceToLogicalX(client.x), DeviceToLogicalY(client.y)};
  }
  if (m.message == WM_LBUTTONUP) {
    if (dialog.GetCaptureControl() && getCapture() == dialog.GetDialogWindow()) releaseCapture();
    dialog.SetCaptureControl(nullptr);
  }
  if (!control) return;
  if (m.message == WM_MOUSEMOVE) {
    if (dialog.GetCaptureControl() == control) {
      control->OnMouseDrag(point);
    } else {
      control->OnMouseMove(point);
    }
  } else if (m.message == WM_LBUTTONDOWN) {
    dialog.SetCaptureControl(control);
    control->OnLButtonDown(point);
    setCapture(dialog.GetDialogWindow());
  } else {
    control->OnLButtonUp(point);
  }
}

class ButtonTest : public ControlTest {
 protected:
  TestButton* addButton(const CRect& rect, const wchar_t* text = L"Go") {
    auto* button = static_cast<TestButton*>(dialog->Add(new TestButton(dialog, text, rect)));
    return button;
  }
  // Runs the script through the dialog's mouse routing, then takes what is left.
  void run(qv::platform::InputScript& script) {
    using namespace qv::platform;
    setInputScript(&script);
    Message message;
    while (!script.finished() && getMessage(message)) {
      routeMouse(*dialog, message);
      dispatchMessage(message);
    }
    while (peekMessage(message, true) && message.message != WM_QUIT) {
      routeMouse(*dialog, message);
      dispatchMessage(message);
    }
  }
};

}  // namespace qv::ui_test
