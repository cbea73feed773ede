// Copyright Quorvane. All rights reserved.
// A sheet of every primitive and composite drawing in both themes, written under the
// build tree for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/drawing/color.h"
#include "ui/draw/win_control_dc.h"

namespace {

using qv::platform::DeviceContext;
using qv::platform::rgb;
using qv::platform::Surface;

// Both themes and all samples share this cell size, and the offsets inside the samples are fixed
// numbers chosen to fit it. A smaller cell would let drawings spill into their neighbours.
constexpr int kCellW = 120, kCellH = 44;
constexpr ColorWord kAccent = rgb(0, 120, 215);

using Sample = std::function<void(WinControlDC&, const CRect&)>;

// The position in this list is the sample's row on the sheet. The lambdas capture by value because
// they are called after this function has returned; a reference to the local helper would dangle.
std::vector<Sample> samples() {
  // An 8 pixel margin on each side leaves 104 x 28 of the 120 x 44 cell.
  const auto inner = [](const CRect& c) { return CRect{c.left + 8, c.top + 8, c.right - 8, c.bottom - 8}; };
  return {
      [=](WinControlDC& d, const CRect& c) {
        d.DrawLine({c.left + 8, c.top + 8}, {c.right - 8, c.bottom - 8}, d.GetTextColor());
        d.DrawRect(inner(c), d.GetFrameColor());
      },
      [=](WinControlDC& d, const CRect& c) { d.DrawRoundRect(inner(c), d.GetTextColor(), -1); },
      [=](WinControlDC& d, const CRect& c) { d.FillRoundRect(inner(c), d.GetFaceColor(), 8, true); },
      [=](WinControlDC& d, const CRect& c) {
        const CRect r = inner(c);
        // Seven cells of 12 pixels at a step of 14 end at 6 x 14 + 12 = 96, within the 104
        // available. The outlines sit 14 lower and end at 26 of 28, so each filled shape has its
        // outline right below it.
        for (int shape = 1; shape <= 7; ++shape) {
          const CRect cell{r.left + (shape - 1) * 14, r.top, r.left + (shape - 1) * 14 + 12, r.top + 12};
          d.FillShape(cell, d.GetFaceLightColor(), shape);
          d.DrawShape({cell.left, cell.top + 14, cell.right, cell.bottom + 14}, d.GetTextColor(), -1, shape);
        }
      },
      [=](WinControlDC& d, const CRect& c) {
        const CRect r = inner(c);
        // The first and third ellipses are both 28 x 28 and differ in having the two flags
        // swapped, so the effect of each flag can be compared side by side.
        d.FillEllipse({r.left, r.top, r.left + 28, r.bottom}, d.GetFaceColor(), true, false);
        d.DrawEllipse({r.left + 40, r.top, r.left + 68, r.bottom}, d.GetTextColor());
        d.FillEllipse({r.left + 76, r.top, r.right, r.bottom}, d.GetFaceColor(), false, true);
      },
      [=](WinControlDC& d, const CRect& c) {
        const CRect r = inner(c);
        d.GradientFillRect({r.left, r.top, r.left + 48, r.bottom}, d.GetFaceLightColor(), d.GetFaceShadeColor(), true);
        d.FillRoundRectGradient({r.left + 54, r.top, r.right, r.bottom}, kAccent, d.GetFaceColor(),
                                kGradientForwardDiagonal, 10);
      },
      [=](WinControlDC& d, const CRect& c) {
        d.FillRoundRectBlend(inner(c), d.GetFaceShadeColor(), kAccent, d.GetFaceLightColor(), kGradientHorizontal, 6);
        // This has to follow the gradient, since it is laid over it. It also reaches 4 pixels
        // above and below the gradient, so the same overlay is seen on the plain background too.
        d.FillRectAlpha({c.left + 40, c.top + 4, c.left + 80, c.bottom - 4}, d.GetTextColor(), 96);
      },
      [=](WinControlDC& d, const CRect& c) {
        // The curve and the polyline run through the same five points, 22 pixels apart, which
        // shows how far the curve departs from the straight segments. The polyline comes second
        // and lies on top where they cross.
        const CPoint zig[] = {{c.left + 8, c.bottom - 8}, {c.left + 30, c.top + 8}, {c.left + 52, c.bottom - 8},
                              {c.left + 74, c.top + 8}, {c.left + 96, c.bottom - 8}};
        d.DrawCurve(zig, kAccent);
        d.DrawPolyline(zig, d.GetDisabledTextColor());
        const CPoint triangle[] = {{c.right - 18, c.top + 8}, {c.right - 8, c.bottom - 8}, {c.right - 28, c.bottom - 8}};
        d.FillPolygon(triangle, d.GetTextColor());
      },
      [=](WinControlDC& d, const CRect& c) { d.FillMaskShape({c.left + 4, c.top + 2, c.right - 4, c.bottom - 2}, d.GetFaceColor()); },
      [=](WinControlDC& d, const CRect& c) {
        d.DrawDottedRect(inner(c), d.GetTextColor());
        d.DrawImage({c.left + 40, c.top, c.left + 80, c.bottom}, kImageCheckBox, 2);
      },
      [=](WinControlDC& d, const CRect& c) {
        // Both texts get the same rectangle and differ in alignment, so a wrong alignment shows as
        // overlapping words.
        d.DrawTextInRect(L"Left text", 0, inner(c), d.GetTextColor(), kAlignLeft, true, 0, false);
        d.DrawTextInRect(L"Bold", 3, inner(c), d.GetDisabledTextColor(), kAlignRight, true, 0, false);
      },
      [=](WinControlDC& d, const CRect& c) {
        // The last flag is true only in this sample. The box is 82 pixels wide and 40 high, so the
        // sentence needs several lines.
        d.DrawTextInRect(L"Wrapped words in a narrow box", 7, {c.left + 8, c.top + 2, c.left + 90, c.bottom - 2},
                         d.GetTextColor(), kAlignCenter, true, 0, true);
      },
      [=](WinControlDC& d, const CRect& c) {
        const CRect r = inner(c);
        // The five state flags are, in order, enabled, hot, pressed, checked and focused, as the
        // state cases in theme_test.cpp show. The row has a default state, then hot and focused
        // with an accent, then pressed and checked.
        d.DrawButtonFace({r.left, r.top, r.left + 32, r.bottom}, {}, std::nullopt, 0, std::nullopt);
        d.DrawButtonFace({r.left + 36, r.top, r.left + 68, r.bottom}, {true, true, false, false, true}, std::nullopt, 0,
                         kAccent);
        d.DrawButtonFace({r.left + 72, r.top, r.right, r.bottom}, {true, false, true, true, false}, std::nullopt, 0,
                         std::nullopt);
      },
      [=](WinControlDC& d, const CRect& c) {
        const CRect r = inner(c);
        // A hot button in the flat style stands beside a disabled, checked one in the default
        // style.
        d.DrawButtonFace({r.left, r.top, r.left + 48, r.bottom}, {true, true, false, false, false}, std::nullopt,
                         kButtonStyleFlat, std::nullopt);
        d.DrawButtonFace({r.left + 56, r.top, r.right, r.bottom}, {false, false, false, true, false}, std::nullopt, 0,
                         std::nullopt);
      },
      [=](WinControlDC& d, const CRect& c) {
        const CRect r = inner(c);
        // The first two boxes pass an empty second argument with the flag after it true; the third
        // passes three fractions with that flag false, and leaves out both optional colours.
        d.DrawStateBox({r.left, r.top, r.left + 28, r.bottom}, {}, true, {true, false, false, true, false},
                       kStateKindRound, 0, std::nullopt, kAccent);
        d.DrawStateBox({r.left + 34, r.top, r.left + 62, r.bottom}, {}, true, {true, true, false, false, true},
                       kStateKindSquare, kShapeRect, std::nullopt, kAccent);
        d.DrawStateBox({r.left + 68, r.top, r.right, r.bottom}, {0.25f, 0.5f, 0.75f}, false, {}, 0, kShapeAll,
                       std::nullopt, std::nullopt);
      },
      [=](WinControlDC& d, const CRect& c) {
        CRect frame = inner(c);
        d.DrawFrame(frame, true, false, std::nullopt);
        CRect alternate{c.left + 40, c.top + 8, c.left + 70, c.bottom - 8};
        d.DrawFrame(alternate, true, true, d.GetFaceColor());
        // The two swatches touch at x = 96, each 16 pixels wide, so the preview and thumbnail
        // greys can be compared directly. With the test's 50 and 20 percent they are 127 and 51.
        d.FillRect({c.left + 80, c.top + 8, c.left + 96, c.bottom - 8}, d.GetPreviewBackgroundColor());
        d.FillRect({c.left + 96, c.top + 8, c.right - 8, c.bottom - 8}, d.GetThumbnailBackgroundColor());
      },
  };
}

TEST(SampleSheetTest, EveryPrimitiveInBothThemes) {
  const std::vector<Sample> all = samples();
  // The height follows the number of samples, so a new one needs no change here: 16 samples give a
  // sheet of 240 x 704.
  Surface sheet(2 * kCellW, kCellH * static_cast<int>(all.size()));
  {
    // The block ends the drawing context's life before the sheet is saved and its pixels are read.
    DeviceContext dc(sheet);
    // The theme constant doubles as the column index, which relies on black being 0 and silver
    // being 1.
    for (int theme : {kThemeBlack, kThemeSilver}) {
      // Without an owner the surface reads no preferences, so the theme, brightness and
      // backgrounds must be set before any sample asks for a colour.
      WinControlDC draw(nullptr, &dc);
      draw.SetTheme(theme);
      draw.SetBrightness(80);
      draw.SetPreviewBackground(50);
      draw.SetThumbnailBackground(20);
      for (std::size_t i = 0; i < all.size(); ++i) {
        const CRect cell{theme * kCellW, static_cast<int>(i) * kCellH, (theme + 1) * kCellW,
                         static_cast<int>(i + 1) * kCellH};
        // The background goes down first because samples leave parts of their cell bare. The first
        // sample starts 8 pixels in, so the corner pixels checked below still hold this fill.
        draw.FillRect(cell, draw.GetDialogBackgroundColor());
        all[i](draw, cell);
      }
    }
  }
  const std::filesystem::path path = std::filesystem::path(QV_TEST_OUTPUT_DIR) / "ui_draw_samples.png";
  // A failed write ends the test here, before the pixel checks.
  ASSERT_TRUE(sheet.writePng(path));
  // The themes' backgrounds: black on the left, light grey on the right.
  EXPECT_EQ(sheet.pixel(1, 1), 0xFF000000u);
  EXPECT_EQ(sheet.pixel(kCellW + 1, 1), 0xFFE7E7E7u);
}

}  // namespace
