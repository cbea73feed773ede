// Copyright Quorvane. All rights reserved.
// What the window-system tests share: a virtual clock, a window class whose procedure
// records what it receives, and a clean thread afterwards (no windows, no script, the
// default screen).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/drawing/text.h"
#include "platform/window/input.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "support/manual_clock.h"

namespace qv::platform::test_window {

struct Received {
  WindowHandle window = nullptr;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::uint32_t time = 0;  // the loop's clock when it arrived
  friend bool operator==(const Received&, const Received&) = default;
};

inline std::vector<Received>& received() {
  static std::vector<Received> log;
  return log;
}

// The messages of the kinds a test follows, in order.
inline std::vector<Received> receivedOf(std::initializer_list<std::uint32_t> kinds) {
  std::vector<Received> picked;
  for (const Received& r : received()) {
    for (std::uint32_t k : kinds) {
      if (r.message == k) picked.push_back(r);
    }
  }
  return picked;
}

inline std::intptr_t recordingProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
  received().push_back({window, message, wParam, lParam, static_cast<std::uint32_t>(currentLoopTime())});
  return defWindowProc(window, message, wParam, lParam);
}

inline constexpr wchar_t kRecordingClass[] = L"QvRecordingWindow";

// The font the window reports (WM_GETFONT); null for the system font.
inline const Font* windowFont(WindowHandle window) {
  return reinterpret_cast<const Font*>(sendMessage(window, WM_GETFONT, 0, 0));
}

// Takes every message that is due, as an application's loop would, without waiting.
inline void pumpMessages() {
  Message message;
  while (peekMessage(message, true) && message.message != WM_QUIT) {
    translateMessage(message);
    dispatchMessage(message);
  }
}

// Runs the script to its end, waiting on the virtual clock for its delays, then takes
// what its last steps left.
inline void runScript(InputScript& script) {
  setInputScript(&script);
  Message message;
  while (!script.finished() && getMessage(message)) {
    translateMessage(message);
    dispatchMessage(message);
  }
  pumpMessages();
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registerClass({kRecordingClass, &recordingProc, CS_DBLCLKS, 0, std::nullopt});
  }
  void SetUp() override { received().clear(); }
  void TearDown() override {
    setInputScript(nullptr);
    for (WindowHandle window : topLevelWindows()) destroyWindow(window);
    Message message;
    while (peekMessage(message, true) && message.message != WM_QUIT) {
    }
    setScreen({});
  }

  // A top-level window without frame whose client area lies at `rect` on the screen.
  WindowHandle makeTopLevel(const Rect& rect, const wchar_t* className = kRecordingClass) {
    return createWindowEx(0, className, L"", WS_POPUP | WS_VISIBLE, rect, nullptr, 0, 0);
  }
  WindowHandle makeChild(WindowHandle parent, const Rect& rect, int id = 0,
                         std::uint32_t style = 0, const wchar_t* className = kRecordingClass) {
    return createWindowEx(0, className, L"", WS_CHILD | WS_VISIBLE | style, rect, parent, id, 0);
  }

  test::ManualClock clock;
};

}  // namespace qv::platform::test_window
