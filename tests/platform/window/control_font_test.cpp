// Copyright Quorvane. All rights reserved.
// A window's font: WM_SETFONT keeps a copy of the caller's font and repaints when asked,
// WM_GETFONT hands the copy back, and the system's controls draw their text in it.
#include <gtest/gtest.h>

#include <optional>

#include "platform/drawing/device_context.h"
#include "platform/window/controls.h"
#include "platform/window/paint.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

void setFont(WindowHandle window, const Font* font, bool redraw) {
  sendMessage(window, WM_SETFONT, reinterpret_cast<std::uintptr_t>(font), redraw ? 1 : 0);
}

TEST_F(WindowTest, AWindowKeepsItsOwnCopyOfTheFontItIsGiven) {
  const WindowHandle window = makeTopLevel({0, 0, 100, 50});
  EXPECT_EQ(windowFont(window), nullptr);  // the system font
  {
    const Font given{L"Trebuchet MS", -21, 700, true, false};
    setFont(window, &given, false);
  }  // the caller's font is gone; the window's copy stays
  const Font* kept = windowFont(window);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->face, L"Trebuchet MS");
  EXPECT_EQ(kept->height, -21);
  EXPECT_EQ(kept->weight, 700);
  EXPECT_TRUE(kept->italic);
  EXPECT_FALSE(kept->underline);

  const Font smaller{L"", -11, 400};
  setFont(window, &smaller, false);
  ASSERT_NE(windowFont(window), nullptr);
  EXPECT_EQ(windowFont(window)->height, -11);
  EXPECT_EQ(kept->height, -11);  // an answer taken earlier reads the new font, never freed memory

  setFont(window, nullptr, false);
  EXPECT_EQ(windowFont(window), nullptr);
  EXPECT_EQ(windowFont(nullptr), nullptr);  // no window: no font, nothing happens
}

TEST_F(WindowTest, TheRedrawFlagOfANewFontInvalidatesTheWindow) {
  const Font font{L"", -16, 400};
  const char* classes[] = {"recording", "EDIT"};
  for (bool edit : {false, true}) {
    SCOPED_TRACE(classes[edit]);
    const WindowHandle parent = makeTopLevel({0, 0, 200, 100});
    const WindowHandle window = edit ? makeChild(parent, {10, 10, 110, 40}, 1, 0, L"EDIT") : parent;
    pumpMessages();
    ASSERT_EQ(getUpdateRect(window), Rect{});
    setFont(window, &font, false);
    EXPECT_EQ(getUpdateRect(window), Rect{});
    setFont(window, &font, true);
    EXPECT_EQ(getUpdateRect(window), getClientRect(window));
    destroyWindow(parent);
  }
}

// The rows from the first to the last that hold dark ink in `area`.
int inkHeight(const Surface& surface, const Rect& area) {
  int top = -1;
  int bottom = -1;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (((surface.pixel(x, y) >> 16) & 0xFF) < 0x80) {
        if (top < 0) top = y;
        bottom = y;
      }
    }
  }
  return top < 0 ? 0 : bottom - top + 1;
}

// The ink height of a capital drawn straight on a white surface: what any text of that
// font shows, whoever draws it.
int referenceInkHeight(const Font& font) {
  Surface surface(100, 100);
  DeviceContext dc(surface);
  dc.fillRect({0, 0, 100, 100}, 0xFFFFFF);
  dc.drawText(L"H", {0, 0, 100, 100}, font, 0, DT_LEFT);
  return inkHeight(surface, {0, 0, 100, 100});
}

TEST_F(WindowTest, TheSystemsControlsDrawTheirTextInTheWindowsFont) {
  ASSERT_TRUE(pinnedFontAvailable());
  struct Control {
    const char* what;
    const wchar_t* className;
    std::uint32_t style;
  };
  const Control controls[] = {{"read-only multi-line edit", L"EDIT", ES_MULTILINE | ES_READONLY},
                              {"one-line edit", L"EDIT", 0},
                              {"static", L"STATIC", 0},
                              {"push button", L"BUTTON", BS_PUSHBUTTON}};
  const Font large{L"Segoe UI", -32, 400};
  const int systemHeight = referenceInkHeight(kControlFont);
  const int largeHeight = referenceInkHeight(large);
  ASSERT_GT(largeHeight, systemHeight + 8);  // the two are told apart well beyond a pixel's rounding
  for (const Control& c : controls) {
    SCOPED_TRACE(c.what);
    const WindowHandle parent = makeTopLevel({0, 0, 200, 100});
    const WindowHandle control = createWindowEx(0, c.className, L"H", WS_CHILD | WS_VISIBLE | c.style,
                                                {10, 10, 190, 90}, parent, 1, 0);
    ASSERT_NE(control, nullptr);
    // Inside the button's border and the edit's margins.
    const Rect inner{3, 3, 177, 77};
    const auto drawn = [&] {
      const std::optional<Surface> shot = captureWindow(control);
      return shot ? inkHeight(*shot, inner) : -1;
    };
    // One pixel either way: the control may place the line's top between pixel rows.
    EXPECT_NEAR(drawn(), systemHeight, 1);
    setFont(control, &large, true);
    EXPECT_NEAR(drawn(), largeHeight, 1);
    setFont(control, nullptr, true);
    EXPECT_NEAR(drawn(), systemHeight, 1);
    destroyWindow(parent);
  }
}

}  // namespace
}  // namespace qv::platform::test_window
