// Copyright Quorvane. All rights reserved.
// What the presenter's dialog tests share: a display of their own with the presenter
// installed on the test's thread, and the user's action once a dialog is up.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "platform/window/focus.h"
#include "platform/window/message_loop.h"
#include "platform/window/presenter.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/x11/x11_presenter.h"
#include "platform/x11/xvfb_display.h"
#include "ui/controls/dpi_scale.h"
#include "ui/controls/generic_control.h"

namespace qv::platform::test_x11 {

// The timer that ends a dialog the user's input missed (whenShown).
inline std::uintptr_t& giveUpTimer() {
  static std::uintptr_t id = 0;
  return id;
}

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
    if (const std::uintptr_t timer = std::exchange(giveUpTimer(), 0)) killTimer(timer);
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
  // A slow build reaches this timer before the loop has ever waited, so the presenter may
  // not have sent the dialog's placement and pixels yet: it sends them now (and takes what
  // the display has for it), so the user's input finds the window where it is.
  if (Presenter* shown = currentPresenter()) {
    while (shown->pumpEvents(std::uint64_t{0})) {
    }
  }
  std::function<void()> action = std::exchange(userAction(), nullptr);
  if (action) action();
}

// Input that missed its window leaves the dialog waiting for a user forever: after half a
// minute the test fails and the dialog goes, so the run ends.
inline void giveUp(WindowHandle, std::uint32_t, std::uintptr_t id, std::uint32_t) {
  killTimer(id);
  ADD_FAILURE() << "the dialog was still open after 30 s";
  if (const WindowHandle active = getActiveWindow()) destroyWindow(active);
}

inline void whenShown(std::function<void()> action) {
  userAction() = std::move(action);
  setTimer(50, &actOnce);
  giveUpTimer() = setTimer(30000, &giveUp);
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
