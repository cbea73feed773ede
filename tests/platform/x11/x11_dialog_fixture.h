// Copyright Quorvane. All rights reserved.
// What the presenter's dialog tests share: a display of their own with the presenter
// installed on the test's thread, and the user's action once a dialog is up.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/window/message_loop.h"
#include "platform/window/presenter.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/x11/x11_presenter.h"
#include "platform/x11/xvfb_display.h"
#include "ui/controls/dpi_scale.h"
#include "ui/controls/generic_control.h"

namespace qv::platform::test_x11 {

class X11PresenterTest : public XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    presenter = X11Presenter::open(displayName().c_str());
    ASSERT_NE(presenter, nullptr);
    setScreen(presenter->screen());
    setPresenter(presenter.get());
  }
  void TearDown() override {
    setPresenter(nullptr);
    presenter.reset();
    setScreen({});
    DpiScaleX = 1.0;
    DpiScaleY = 1.0;
    XvfbTest::TearDown();
  }

  std::unique_ptr<X11Presenter> presenter;
};

// The centre of the control's window on the screen.
inline Point centreOf(CGenericControl& control) {
  const Rect r = getWindowRect(control.GetWindowHandle());
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// What the user does once the dialog is up: runs once from the dialog's modal loop.
inline std::function<void()>& userAction() {
  static std::function<void()> action;
  return action;
}

inline void actOnce(WindowHandle, std::uint32_t, std::uintptr_t id, std::uint32_t) {
  killTimer(id);
  std::function<void()> action = std::exchange(userAction(), nullptr);
  if (action) action();
}

inline void whenShown(std::function<void()> action) {
  userAction() = std::move(action);
  setTimer(50, &actOnce);
}

// How many pixels of the window's own picture the screen shows otherwise (colour only)
// where its client area lies.
inline int pixelsUnlikeOnScreen(const Surface& own, const Surface& screen, Point origin) {
  int differing = 0;
  for (int y = 0; y < own.height(); ++y) {
    for (int x = 0; x < own.width(); ++x) {
      differing += (own.pixel(x, y) & 0xFFFFFF) != (screen.pixel(origin.x + x, origin.y + y) & 0xFFFFFF);
    }
  }
  return differing;
}

}  // namespace qv::platform::test_x11
