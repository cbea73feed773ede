// Copyright Quorvane. All rights reserved.
// Painting windows onto their surfaces, and pictures of them.
#include "platform/window/paint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/drawing/color.h"
#include "platform/window/dialog.h"
#include "window/window_fixture.h"

namespace qv::platform::test_window {
namespace {

constexpr std::uint32_t kRed = rgb(200, 30, 40);
constexpr std::uint32_t kWhite = rgb(255, 255, 255);
constexpr Rect kFill{10, 10, 90, 50};
constexpr Rect kGradient{100, 10, 190, 50};
constexpr Rect kText{10, 60, 190, 110};

// Stored pixels are premultiplied 0xAARRGGBB; opaque ones read as the colour itself.
constexpr std::uint32_t opaque(std::uint32_t color) {
  return 0xFF000000u | (std::uint32_t{redOf(color)} << 16) | (std::uint32_t{greenOf(color)} << 8) | blueOf(color);
}
int redChannel(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }

// The demo: a filled rectangle, a black-to-white gradient and a line of text.
std::intptr_t demoProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message != WM_PAINT) return defWindowProc(window, message, wParam, lParam);
  PaintStruct paint;
  if (DeviceContext* dc = beginPaint(window, paint)) {
    dc->fillRect(kFill, kRed);
    dc->gradientFillRect(kGradient, rgb(0, 0, 0), kWhite, false);
    dc->drawText(L"Quorvane Video", kText, Font{L"Trebuchet MS", -20, 700}, rgb(20, 20, 120),
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  endPaint(window, paint);
  return 0;
}

// A child that fills far more than its client area.
std::intptr_t spillingProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message != WM_PAINT) return defWindowProc(window, message, wParam, lParam);
  PaintStruct paint;
  if (DeviceContext* dc = beginPaint(window, paint)) dc->fillRect({-1000, -1000, 1000, 1000}, rgb(0, 0, 255));
  endPaint(window, paint);
  return 0;
}

class PaintTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    WindowTest::SetUpTestSuite();
    registerClass({L"QvDemoWindow", &demoProc, 0, 0, kWhite});
    registerClass({L"QvSpillingWindow", &spillingProc, 0, 0, std::nullopt});
  }
  WindowHandle makeDemo() { return makeTopLevel({300, 200, 500, 320}, L"QvDemoWindow"); }
};

TEST_F(PaintTest, TheDemoWindowShowsItsRectangleGradientAndText) {
  const WindowHandle window = makeDemo();
  const std::filesystem::path png = std::filesystem::path(QV_TEST_OUTPUT_DIR) / "demo_window.png";
  ASSERT_TRUE(writeWindowPng(window, png));
  std::ifstream in(png, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const std::optional<Surface> picture = Surface::decodePng(bytes);
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width(), 200);
  ASSERT_EQ(picture->height(), 120);

  // The fill covers its rectangle with the right and bottom edges left out.
  EXPECT_EQ(picture->pixel(kFill.left, kFill.top), opaque(kRed));
  EXPECT_EQ(picture->pixel(kFill.right - 1, kFill.bottom - 1), opaque(kRed));
  EXPECT_EQ(picture->pixel(kFill.right, kFill.top), opaque(kWhite));
  EXPECT_EQ(picture->pixel(kFill.left, kFill.bottom), opaque(kWhite));
  EXPECT_EQ(picture->pixel(kFill.left - 1, kFill.top), opaque(kWhite));

  // The gradient: grey rising linearly across the rectangle, as sampled at pixel centres.
  for (int x = kGradient.left; x < kGradient.right; ++x) {
    const double expected = 255.0 * (x - kGradient.left + 0.5) / kGradient.width();
    const std::uint32_t p = picture->pixel(x, 30);
    EXPECT_NEAR(redChannel(p), expected, 1.0) << "x " << x;
    EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF) << "grey at x " << x;
  }

  // The text: dark ink inside its rectangle and none around it.
  int ink = 0;
  for (int y = 0; y < picture->height(); ++y) {
    for (int x = 0; x < picture->width(); ++x) {
      const bool dark = redChannel(picture->pixel(x, y)) < 128;
      const bool inText = kText.contains({x, y});
      const bool inOthers = kFill.contains({x, y}) || kGradient.contains({x, y});
      if (dark && inText) ++ink;
      if (!inText && !inOthers) {
        EXPECT_EQ(picture->pixel(x, y), opaque(kWhite)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(ink, 100);
}

TEST_F(PaintTest, APictureOfAHiddenWindowShowsItsPainting) {
  const WindowHandle hidden = createWindowEx(0, L"QvDemoWindow", L"", WS_POPUP, {0, 0, 200, 120}, nullptr, 0, 0);
  ASSERT_FALSE(isWindowVisible(hidden));
  pumpMessages();  // the loop paints only what is shown
  EXPECT_EQ(captureWindow(hidden)->pixel(kFill.left, kFill.top), opaque(kRed));
}

TEST_F(PaintTest, TheSameDrawingGivesTheSameBytes) {
  const WindowHandle first = makeDemo();
  const std::vector<std::uint8_t> bytes = captureWindow(first)->encodePng();
  ASSERT_FALSE(bytes.empty());
  invalidateRect(first, nullptr, true);
  EXPECT_EQ(captureWindow(first)->encodePng(), bytes);
  destroyWindow(first);
  EXPECT_EQ(captureWindow(makeDemo())->encodePng(), bytes);
}

TEST_F(PaintTest, AChildPaintsOverItsParentOnlyInsideItsClientArea) {
  const WindowHandle parent = makeDemo();
  const WindowHandle child = createWindowEx(0, L"QvSpillingWindow", L"", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                            {20, 20, 40, 30}, parent, 1, 0);
  const std::optional<Surface> picture = captureWindow(parent);
  const std::uint32_t blue = opaque(rgb(0, 0, 255));
  // The border takes one pixel on each side; the client area is (21, 21) to (39, 29).
  EXPECT_EQ(picture->pixel(21, 21), blue);
  EXPECT_EQ(picture->pixel(38, 28), blue);
  EXPECT_EQ(picture->pixel(20, 25), opaque(kRed));
  EXPECT_EQ(picture->pixel(39, 25), opaque(kRed));
  EXPECT_EQ(picture->pixel(60, 25), opaque(kRed));
  // A picture of the child alone is its client area.
  const std::optional<Surface> childPicture = captureWindow(child);
  EXPECT_EQ(childPicture->width(), 18);
  EXPECT_EQ(childPicture->height(), 8);
  EXPECT_FALSE(captureWindow(nullptr));
}

// A child painted before its parent's pending painting stays on top of it, as child
// windows clip their parent.
TEST_F(PaintTest, AParentPaintedAfterItsChildLeavesTheChildOnTop) {
  const WindowHandle parent = makeDemo();
  const WindowHandle child = createWindowEx(0, L"QvSpillingWindow", L"", WS_CHILD | WS_VISIBLE, {20, 20, 40, 30},
                                            parent, 1, 0);
  ASSERT_TRUE(captureWindow(parent));
  const Rect overChild{15, 15, 45, 35};
  invalidateRect(parent, &overChild, false);
  updateWindow(child);
  const std::optional<Surface> picture = captureWindow(parent);
  EXPECT_EQ(picture->pixel(25, 25), opaque(rgb(0, 0, 255)));
  EXPECT_EQ(picture->pixel(16, 16), opaque(kRed));
}

TEST_F(PaintTest, ADialogPaintsItsSystemControls) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.rect = {0, 0, 120, 60};
  t.items = {{L"STATIC", L"Name:", 100, WS_VISIBLE, 0, {5, 8, 35, 18}},
             {L"EDIT", L"Quorvane", 101, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE, {40, 5, 115, 20}},
             {L"BUTTON", L"OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, {65, 35, 115, 52}}};
  const WindowHandle dialog = createDialogIndirectParam(t, nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  const std::filesystem::path png = std::filesystem::path(QV_TEST_OUTPUT_DIR) / "dialog_controls.png";
  ASSERT_TRUE(writeWindowPng(dialog, png));
  const std::optional<Surface> picture = captureWindow(dialog);
  // Each control's text leaves dark ink inside the control's pixels (dialog units times 2).
  const Rect controls[] = {{10, 16, 70, 36}, {80, 10, 230, 40}, {130, 70, 230, 104}};
  for (const Rect& r : controls) {
    int ink = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) ink += redChannel(picture->pixel(x, y)) < 96;
    }
    EXPECT_GT(ink, 10) << r.left << "," << r.top;
  }
}

TEST_F(PaintTest, TheLoopPaintsWhatWasInvalidatedParentsFirst) {
  const WindowHandle parent = makeTopLevel({0, 0, 100, 100});
  const WindowHandle child = makeChild(parent, {10, 10, 30, 30});
  pumpMessages();
  EXPECT_EQ(receivedOf({WM_PAINT}), (std::vector<Received>{{parent, WM_PAINT, 0, 0}, {child, WM_PAINT, 0, 0}}));
  received().clear();
  const Rect elsewhere{50, 50, 60, 60};
  invalidateRect(parent, &elsewhere, false);  // misses the child
  EXPECT_EQ(getUpdateRect(parent), elsewhere);
  pumpMessages();
  EXPECT_EQ(receivedOf({WM_PAINT}), (std::vector<Received>{{parent, WM_PAINT, 0, 0}}));
  EXPECT_EQ(getUpdateRect(parent), Rect{});
}

}  // namespace
}  // namespace qv::platform::test_window
