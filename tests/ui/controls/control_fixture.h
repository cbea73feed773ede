// Copyright Quorvane. All rights reserved.
// What the control tests share: a dialog over a frameless top-level window whose client
// area lies at (100, 100) on the screen, a windowed control and a windowed group that
// record what reaches them, and the screen's pixels per inch.
#pragma once

#include <vector>

#include "platform/window/screen.h"
#include "platform/window/window_fixture.h"
#include "ui/controls/dpi_scale.h"
#include "ui/controls/generic_container.h"
#include "ui/controls/generic_dialog.h"

namespace qv::ui_test {

struct Recorded {
  int enters = 0;
  int leaves = 0;
  std::vector<CPoint> cursorPoints;
};

// An owner-drawn button window that accepts the mouse.
class RecordingControl : public CGenericControl {
 public:
  RecordingControl(CGenericControl* parent, const CRect& rect) : CGenericControl(parent, L"") { SetRect(rect); }
  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  bool AcceptsMouse() const override { return true; }
  void OnMouseEnter() override { ++recorded.enters; }
  void OnMouseLeave() override { ++recorded.leaves; }
  bool OnSetCursor(const CPoint& point) override {
    recorded.cursorPoints.push_back(point);
    return true;
  }
  Recorded recorded;
};

// A group with a window of its own: its children's windows lie inside it.
class WindowedGroup : public CGenericContainer {
 public:
  WindowedGroup(CGenericControl* parent, const CRect& rect) : CGenericContainer(parent, L"") { SetRect(rect); }
  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnStaticClass; }
  void CreateChildren(bool runHook) override {
    CreateNativeWindow();
    CGenericContainer::CreateChildren(runHook);
  }
};

class ControlTest : public qv::platform::test_window::WindowTest {
 protected:
  static constexpr qv::platform::Rect kDialogRect{100, 100, 700, 500};

  void SetUp() override {
    WindowTest::SetUp();
    dialog = new CGenericDialog();
    dialog->AttachDialogWindow(makeTopLevel(kDialogRect));
  }
  void TearDown() override {
    delete dialog;
    DpiScaleX = 1.0;
    DpiScaleY = 1.0;
    WindowTest::TearDown();
  }
  // The screen at `dpi` pixels per inch, read as a modal dialog reads it when it starts.
  static void useDpi(int dpi) {
    qv::platform::ScreenDescription screen = qv::platform::defaultScreen();
    screen.dpiX = dpi;
    screen.dpiY = dpi;
    qv::platform::setScreen(screen);
    UpdateDpiScaleFromScreen();
  }
  // The child window's rectangle in the dialog's client coordinates, pixels.
  qv::platform::Rect placed(CGenericControl& control) const {
    const qv::platform::Rect screen = qv::platform::getWindowRect(control.GetWindowHandle());
    return screen.offset(-kDialogRect.left, -kDialogRect.top);
  }

  CGenericDialog* dialog = nullptr;
};

}  // namespace qv::ui_test
