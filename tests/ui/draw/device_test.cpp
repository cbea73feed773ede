// Copyright Quorvane. All rights reserved.
// The drawing device on offscreen surfaces: pixels inside and outside the rounded shapes,
// image placement and scaling, text measure and word break, and double buffering.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/drawing/color.h"
#include "platform/drawing/text.h"
#include "ui/draw/win_control_dc.h"

namespace {

using qv::platform::DeviceContext;
using qv::platform::rgb;
using qv::platform::Surface;

// A pixel reads back with its alpha in the top byte, so untouched paper is 0xFFFFFFFF although it
// is filled with the colour word 0xFFFFFF.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr ColorWord kInk = 0x000000;  // black ink on white

// A white offscreen surface with a device context on it. The surface is declared before dc because
// dc is constructed from it; members are built in declaration order and destroyed in reverse, so
// swapping the two would hand dc an unconstructed surface.
struct Canvas {
  explicit Canvas(int w, int h) : surface(w, h), dc(surface) { dc.fillRect({0, 0, w, h}, 0xFFFFFF); }
  // Every difference from opaque white counts, however faint, so a pale edge pixel or a shadow is
  // painted too. Probes for unpainted pixels therefore have to lie clear of a shape's edge.
  bool painted(int x, int y) const { return surface.pixel(x, y) != kOpaqueWhite; }
  Surface surface;
  DeviceContext dc;
};

// The smallest owner a WinControlDC can be given: a white background like the canvas, a rectangle
// handed out by reference, and no window. Only the double buffering test needs one; the other
// tests pass a null owner.
struct Owner : ControlDrawOwner {
  explicit Owner(CRect r) : rect(r) {}
  ColorWord GetBackgroundColor(ControlDraw&) override { return 0xFFFFFF; }
  CRect& GetRectRef() override { return rect; }
  qv::platform::WindowHandle GetWindowHandle() override { return nullptr; }
  CRect rect;
};

// Exact comparison, alpha included, with no tolerance. The sizes are compared first because the
// loops use the bounds of a for both surfaces.
bool samePixels(const Surface& a, const Surface& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// Stricter than a few probes: one stray pixel anywhere on the surface makes it false.
bool blank(const Surface& s) {
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.pixel(x, y) != kOpaqueWhite) return false;
  return true;
}

// The image may fill the rectangle less the margin on each side, keeps its proportions and is
// never enlarged in these cases. For the 30 x 20 rectangle 26 x 16 remains, so 32 x 32 is halved
// to 16 x 16 and starts at (30 - 16) / 2 = 7. For the 20 x 100 one 16 x 96 remains, so 32 x 16
// becomes 16 x 8 and starts at y = (100 - 8) / 2 = 46.
TEST(DeviceTest, ImagesAreCentredAndScaledDownToKeepTheirMargin) {
  struct Case {
    CRect rect;
    int w, h, margin;
    std::optional<CRect> placed;
  };
  const Case cases[] = {
      {{0, 0, 40, 40}, 32, 32, 2, CRect{4, 4, 36, 36}},     // unscaled
      {{0, 0, 30, 20}, 32, 32, 2, CRect{7, 2, 23, 18}},     // 16 x 16 at (7, 2)
      {{10, 10, 50, 30}, 32, 32, 2, CRect{22, 12, 38, 28}}, // the rectangle's origin is added
      {{0, 0, 20, 100}, 32, 16, 2, CRect{2, 46, 18, 54}},   // narrow: the width decides
      {{0, 0, 40, 40}, 0, 32, 2, std::nullopt},             // an empty image
      {{0, 0, 3, 3}, 32, 32, 2, std::nullopt},              // no pixels left inside the margin
  };
  for (const Case& c : cases) {
    const std::optional<CRect> placed = PlaceImage(c.rect, c.w, c.h, c.margin);
    // An assertion, since the comparison below dereferences the expected rectangle, which is empty
    // in the cases where nothing is placed.
    ASSERT_EQ(placed.has_value(), c.placed.has_value()) << c.rect.right << "x" << c.rect.bottom;
    if (placed) {
      EXPECT_EQ(*placed, *c.placed) << c.rect.right << "x" << c.rect.bottom;
    }
  }
}

// The same image id gives a different picture under each theme. With margin 2 a 32 x 32 picture
// lies unscaled at 4 to 36 on the 40 x 40 canvas, so (4, 4) and (35, 35) are its outermost pixels
// and (3, 3) and (36, 36) the first ones beyond it.
TEST(DeviceTest, ImagesComeFromTheResourcesOfTheTheme) {
  // The test program carries 10004 as a red and 11004 as a green 32 x 32 picture.
  struct Case {
    int theme;
    std::uint32_t pixel;
  };
  for (const Case& c : {Case{kThemeBlack, 0xFFFF0000}, Case{kThemeSilver, 0xFF00FF00}}) {
    Canvas canvas(40, 40);
    WinControlDC draw(nullptr, &canvas.dc);
    draw.SetTheme(c.theme);
    draw.DrawImage({0, 0, 40, 40}, kImageCheckBox, 2);
    EXPECT_EQ(canvas.surface.pixel(4, 4), c.pixel);
    EXPECT_EQ(canvas.surface.pixel(35, 35), c.pixel);
    EXPECT_FALSE(canvas.painted(3, 3));
    EXPECT_FALSE(canvas.painted(36, 36));
  }
  Canvas canvas(40, 40);
  WinControlDC(nullptr, &canvas.dc).DrawImage({0, 0, 40, 40}, 4242, 2);
  EXPECT_TRUE(blank(canvas.surface)) << "an id without a picture draws nothing";
}

// Each case draws one primitive and probes single pixels, mostly at corners, on edges and in the
// middle, where the shapes differ from each other. With radius 10 the top-left corner circle has
// its centre at (20, 20); (12, 12) is about 11.3 away from it and so stays white.
TEST(DeviceTest, RoundedOutlinesAndFillsCoverTheirShapes) {
  struct Probe {
    int x, y;
    bool painted;
  };
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything; kInk is usable
    // in them because it is a constant expression.
    void (*draw)(WinControlDC&);
    // An empty list means that the call must leave the whole canvas white.
    std::vector<Probe> probes;
  };
  // Rectangles are (10, 10, 70, 30): height 20, so half-circle ends and radius-10 corners.
  const Case cases[] = {
      {"round rect, diameter of the height",
       [](WinControlDC& d) { d.DrawRoundRect({10, 10, 70, 30}, kInk, -1); },
       {{10, 20, true}, {40, 10, true}, {70, 20, true}, {10, 10, false}, {12, 12, false}, {40, 20, false}}},
      {"filled round rect", [](WinControlDC& d) { d.FillRoundRect({10, 10, 70, 30}, kInk, -1, false); },
       {{40, 20, true}, {11, 20, true}, {10, 10, false}, {69, 29, false}, {40, 31, false}}},
      {"top-left shape", [](WinControlDC& d) { d.FillShape({10, 10, 70, 30}, kInk, kShapeTopLeft); },
       {{10, 10, false}, {69, 10, true}, {10, 29, true}, {69, 29, true}}},
      {"top-right shape", [](WinControlDC& d) { d.FillShape({10, 10, 70, 30}, kInk, kShapeTopRight); },
       {{10, 10, true}, {69, 10, false}, {10, 29, true}, {69, 29, true}}},
      {"bottom-left shape", [](WinControlDC& d) { d.FillShape({10, 10, 70, 30}, kInk, kShapeBottomLeft); },
       {{10, 10, true}, {69, 10, true}, {10, 29, false}, {69, 29, true}}},
      {"bottom-right shape", [](WinControlDC& d) { d.FillShape({10, 10, 70, 30}, kInk, kShapeBottomRight); },
       {{10, 10, true}, {69, 10, true}, {10, 29, true}, {69, 29, false}}},
      {"left shape", [](WinControlDC& d) { d.FillShape({10, 10, 70, 30}, kInk, kShapeLeft); },
       {{10, 10, false}, {69, 10, true}, {10, 29, false}, {69, 29, true}}},
      {"right shape", [](WinControlDC& d) { d.FillShape({10, 10, 70, 30}, kInk, kShapeRight); },
       {{10, 10, true}, {69, 10, false}, {10, 29, true}, {69, 29, false}}},
      {"all corners", [](WinControlDC& d) { d.FillShape({10, 10, 70, 30}, kInk, kShapeAll); },
       {{10, 10, false}, {69, 10, false}, {10, 29, false}, {69, 29, false}, {40, 20, true}}},
      {"all corners outline", [](WinControlDC& d) { d.DrawShape({10, 10, 70, 30}, kInk, -1, kShapeAll); },
       {{10, 10, false}, {40, 10, true}, {10, 20, true}, {40, 20, false}}},
      {"ellipse outline", [](WinControlDC& d) { d.DrawEllipse({10, 10, 70, 30}, kInk); },
       {{10, 20, true}, {40, 10, true}, {10, 10, false}, {40, 20, false}}},
      {"outside of an ellipse", [](WinControlDC& d) { d.FillEllipse({10, 10, 70, 30}, kInk, false, true); },
       {{10, 10, true}, {69, 29, true}, {40, 20, false}, {9, 9, false}}},
      {"curve through its points", [](WinControlDC& d) {
         // The probe at (40, 12) shows that the curve passes through its middle point, the one at
         // (40, 30) that no straight line closes it between its ends.
         const CPoint p[] = {{10, 30}, {40, 12}, {70, 30}};
         d.DrawCurve(p, kInk);
       },
       {{40, 12, true}, {10, 30, true}, {40, 30, false}, {40, 5, false}}},
      {"polygon", [](WinControlDC& d) {
         // At y = 28 the left side of this triangle has reached x = 10 + 30 * 18 / 20 = 37, so
         // (12, 28) is well outside although it lies in the bounding rectangle.
         const CPoint p[] = {{10, 10}, {70, 10}, {40, 30}};
         d.FillPolygon(p, kInk);
       },
       {{40, 15, true}, {10, 10, true}, {12, 28, false}}},
      {"dotted rectangle", [](WinControlDC& d) { d.DrawDottedRect({10, 10, 70, 30}, kInk); },
       {{10, 10, true}, {11, 10, false}, {12, 10, true}, {69, 20, true}, {40, 20, false}}},
      {"unknown shape type", [](WinControlDC& d) { d.FillShape({10, 10, 70, 30}, kInk, 8); }, {}},
      {"unknown shape outline", [](WinControlDC& d) { d.DrawShape({10, 10, 70, 30}, kInk, -1, 8); }, {}},
      {"line between equal points", [](WinControlDC& d) { d.DrawLine({20, 20}, {20, 20}, kInk); }, {}},
  };
  for (const Case& c : cases) {
    // A fresh canvas for each case, or ink left by an earlier shape would satisfy or spoil the
    // probes of the next.
    Canvas canvas(80, 40);
    WinControlDC draw(nullptr, &canvas.dc);
    c.draw(draw);
    // Without this check a case with no probes would pass whatever it drew.
    if (c.probes.empty()) {
      EXPECT_TRUE(blank(canvas.surface)) << c.name;
    }
    for (const Probe& p : c.probes)
      EXPECT_EQ(canvas.painted(p.x, p.y), p.painted) << c.name << " at " << p.x << "," << p.y;
  }
}

// Type zero means two things: the outline rounds its corners by the given radius just as
// DrawRoundRect does, while the fill has square corners and covers exactly the 60 x 20 pixels from
// (10, 10), right and bottom edges excluded.
TEST(DeviceTest, ShapeTypeZeroIsTheRoundRectAndThePlainFill) {
  Canvas shape(80, 40), roundRect(80, 40), shapeFill(80, 40);
  WinControlDC(nullptr, &shape.dc).DrawShape({10, 10, 70, 30}, kInk, 6, kShapeRect);
  WinControlDC(nullptr, &roundRect.dc).DrawRoundRect({10, 10, 70, 30}, kInk, 6);
  EXPECT_TRUE(samePixels(shape.surface, roundRect.surface));
  WinControlDC(nullptr, &shapeFill.dc).FillShape({10, 10, 70, 30}, rgb(255, 0, 0), kShapeRect);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool inside = x >= 10 && x < 70 && y >= 10 && y < 30;
      // An assertion, so a wrong fill stops at its first bad pixel instead of reporting up to 3200
      // of them.
      ASSERT_EQ(shapeFill.surface.pixel(x, y), inside ? 0xFFFF0000 : kOpaqueWhite) << x << "," << y;
    }
}

TEST(DeviceTest, ShadedFillsCastAShadowBelowAndRight) {
  Canvas canvas(80, 50);
  // The shape is white on white paper, so any darker pixel can only come from the shadow. The
  // shape ends at x = 50 and y = 30; the probes at 51 and 31 lie just past those edges.
  WinControlDC(nullptr, &canvas.dc).FillRoundRect({10, 10, 50, 30}, 0xFFFFFF, 4, true);
  // Inside the shadow and outside the shape, right and below: darker than the paper.
  const auto level = [&](int x, int y) { return canvas.surface.pixel(x, y) & 0xFF; };
  EXPECT_LT(level(51, 20), 255u);
  EXPECT_LT(level(30, 31), 255u);
  EXPECT_EQ(level(30, 20), 255u) << "the shape covers its own shadow";
  EXPECT_EQ(level(8, 20), 255u) << "no shadow left of the shape";
  EXPECT_EQ(level(30, 8), 255u) << "no shadow above the shape";
}

TEST(DeviceTest, VerticalGradientsRunFromTheFirstColourAtTheTop) {
  Canvas canvas(10, 10);
  // Ten rows share a range of 250, about 25 a row. The limits of 30 and 220 leave room for the
  // first row to be sampled at its edge or its middle.
  WinControlDC(nullptr, &canvas.dc).GradientFillRect({0, 0, 10, 10}, rgb(0, 0, 0), rgb(250, 250, 250), true);
  const auto level = [&](int y) { return canvas.surface.pixel(5, y) & 0xFF; };
  EXPECT_LT(level(0), 30u);
  EXPECT_GT(level(9), 220u);
  // Neighbouring rows may be equal, but none may be darker than the one above it.
  for (int y = 1; y < 10; ++y) EXPECT_GE(level(y), level(y - 1));
}

TEST(DeviceTest, DrawFrameShrinksTheCallersRectangle) {
  Canvas canvas(20, 20);
  WinControlDC draw(nullptr, &canvas.dc);
  // A named variable, because DrawFrame changes the rectangle it is given: the right and bottom
  // edges move in by one. Code that draws inside the frame afterwards works with the smaller
  // rectangle.
  CRect rect{0, 0, 10, 10};
  draw.DrawFrame(rect, true, false, std::nullopt);
  EXPECT_EQ(rect, (CRect{0, 0, 9, 9}));
}

TEST(DeviceTest, StateBoxTicksAreVerticalLinesAtTheirFractions) {
  const auto draw = [](std::vector<float> ticks) {
    // The canvas goes on the heap so that it can be returned without moving the surface its dc was
    // built on.
    auto canvas = std::make_unique<Canvas>(60, 20);
    WinControlDC(nullptr, &canvas->dc).DrawStateBox({0, 0, 50, 20}, ticks, false, {}, 0, kShapeAll, std::nullopt,
                                                   std::nullopt);
    return canvas;
  };
  // The box without ticks is the control: it shows that the ink at x = 25 comes from the tick and
  // not from the box itself.
  const auto plain = draw({});
  const auto ticked = draw({0.0f, 0.5f});
  // The tick at 0 lies on the left edge, the one at 0.5 at x = 25 through the box.
  EXPECT_FALSE(plain->painted(25, 10));
  EXPECT_TRUE(ticked->painted(25, 10));
  EXPECT_TRUE(ticked->painted(0, 10));
  EXPECT_FALSE(ticked->painted(12, 10));
}

// The reference word break: the widest prefix of words that the measure keeps within the
// width, word after word, each line measured on its own.
std::vector<std::wstring> referenceLines(WinControlDC& draw, const std::wstring& text, int kind, int width) {
  // Reading by words drops all whitespace, so a run of spaces in the text would count as a single
  // one.
  std::wistringstream words(text);
  std::vector<std::wstring> lines;
  std::wstring line, word;
  while (words >> word) {
    const std::wstring candidate = line.empty() ? word : line + L" " + word;
    int w = 0, h = 0;
    draw.MeasureText(candidate, kind, w, h, false);
    // A word wider than the limit is still taken when the line is empty. Otherwise an empty line
    // would be pushed ahead of it.
    if (w <= width || line.empty()) {
      line = candidate;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  // The last line never meets a word that pushes it out, so it is added here; text without words
  // gives no lines at all.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(DeviceTest, MeasuredTextWrapsAtTheWidthWordByWord) {
  // The line breaks and widths depend on the font, so the test stops if the pinned one is missing.
  ASSERT_TRUE(qv::platform::pinnedFontAvailable());
  // One pixel is enough: the test only measures and never draws.
  Surface surface(1, 1);
  DeviceContext dc(surface);
  WinControlDC draw(nullptr, &dc);
  const std::wstring sentence = L"a few short words that go on and on to fill more than one line";
  for (int kind : {0, 3, 4, 7}) {
    int lineW = 0, lineH = 0;
    draw.MeasureText(L"a", kind, lineW, lineH, false);
    const std::vector<std::wstring> lines = referenceLines(draw, sentence, kind, 100);
    // If the sentence fitted on one line, the comparisons below would say nothing about wrapping.
    ASSERT_GT(lines.size(), 1u);
    int widest = 0;
    for (const std::wstring& line : lines) {
      int w = 0, h = 0;
      draw.MeasureText(line, kind, w, h, false);
      widest = std::max(widest, w);
    }
    // The width goes in as the limit and comes back as the width of the widest line; the height is
    // only a result. That is why w starts at 100 here.
    int w = 100, h = 0;
    draw.MeasureText(sentence, kind, w, h, true);
    EXPECT_LE(w, 100) << kind;
    EXPECT_EQ(w, widest) << kind;
    // As tall as the same lines set one under the other.
    std::wstring stacked;
    for (const std::wstring& line : lines) stacked += (stacked.empty() ? L"" : L"\n") + line;
    int stackedW = 0, stackedH = 0;
    draw.MeasureText(stacked, kind, stackedW, stackedH, false);
    EXPECT_EQ(h, stackedH) << kind;
    EXPECT_EQ(w, stackedW) << kind;
    // Without wrapping the width given does not matter.
    int singleW = 100, singleH = 0, otherW = 5, otherH = 0;
    // The two calls start from widths of 100 and 5 and must agree, which shows that the incoming
    // width is ignored when wrapping is off.
    draw.MeasureText(sentence, kind, singleW, singleH, false);
    draw.MeasureText(sentence, kind, otherW, otherH, false);
    EXPECT_GT(singleW, 100) << kind;
    EXPECT_EQ(singleH, lineH) << kind;
    EXPECT_EQ(singleW, otherW) << kind;
  }
}

// Alignment 5 is no named value here; it must give the same pixels as 2, and both must differ from
// 0, which is left.
TEST(DeviceTest, AlignmentsOtherThanLeftAndCentreAlignRight) {
  const auto drawn = [](int alignment) {
    auto canvas = std::make_unique<Canvas>(200, 30);
    WinControlDC(nullptr, &canvas->dc).DrawTextInRect(L"Right", 0, {0, 0, 200, 30}, kInk, alignment, true, 0, false);
    return canvas;
  };
  const auto two = drawn(2), five = drawn(5), left = drawn(0);
  EXPECT_TRUE(samePixels(two->surface, five->surface));
  EXPECT_FALSE(samePixels(two->surface, left->surface));
  bool inkOnTheRight = false;
  // The comparisons above don't tell which side the text is on, so two columns near the right edge
  // of the 200 pixels are searched over the full height.
  for (int y = 0; y < 30; ++y) inkOnTheRight |= two->painted(195, y) || two->painted(190, y);
  EXPECT_TRUE(inkOnTheRight);
}

// A scene of overlapping primitives, the same whichever way it is drawn.
void scene(WinControlDC& d) {
  // The background fills the owner's whole 60 x 40 rectangle. At scale 1.5 that is 90 x 60 pixels,
  // still inside the 100 x 70 canvases.
  d.FillRect({0, 0, 60, 40}, rgb(40, 40, 40));
  d.FillRoundRect({5, 5, 55, 25}, rgb(200, 100, 0), -1, true);
  d.DrawEllipse({10, 12, 50, 36}, rgb(0, 160, 255));
  d.DrawTextInRect(L"Buffer", 0, {0, 0, 60, 40}, 0xFFFFFF, kAlignCenter, true, 0, false);
}

TEST(DeviceTest, DoubleBufferingGivesThePixelsOfDirectDrawing) {
  for (double scale : {1.0, 1.5}) {
    // The scale is global state. It has to be set before ApplyDpiTransform is called on either
    // device.
    DpiScaleX = DpiScaleY = scale;
    Owner owner({0, 0, 60, 40});
    Canvas direct(100, 70), buffered(100, 70);
    {
      WinControlDC d(&owner, &direct.dc);
      d.ApplyDpiTransform();
      scene(d);
    }
    {
      WinControlDC d(&owner, &buffered.dc);
      d.ApplyDpiTransform();
      d.BeginDoubleBuffer();
      // Begun twice on purpose: calls nest, and only the end that matches the first begin copies
      // the buffer to the canvas. Each begin therefore needs its own end, or the drawing never
      // arrives.
      d.BeginDoubleBuffer();
      scene(d);
      d.EndDoubleBuffer();
      EXPECT_TRUE(blank(buffered.surface)) << "the inner end copies nothing, scale " << scale;
      d.EndDoubleBuffer();
    }
    // Two empty canvases would also be equal, so the direct one must hold ink first.
    EXPECT_FALSE(blank(direct.surface));
    EXPECT_TRUE(samePixels(direct.surface, buffered.surface)) << "scale " << scale;
  }
  // Put back for the tests that run after this one. The loop uses only EXPECT, which doesn't
  // return early, so a failure can't skip this line.
  DpiScaleX = DpiScaleY = 1.0;
}

TEST(DeviceTest, BitmapTargetsCopyOrStretchIntoTheDestination) {
  struct Case {
    CRectF destination;
    CRect expected;
  };
  for (const Case& c : {Case{{5.4f, 6.6f, 15.4f, 16.6f}, {5, 6, 15, 16}}, Case{{2, 2, 22, 12}, {2, 2, 22, 12}}}) {
    Canvas canvas(30, 30);
    WinControlDC draw(nullptr, &canvas.dc);
    // The caller owns the bitmap and must keep it alive until EndBitmapTarget has copied it out.
    std::unique_ptr<Surface> bitmap = draw.CreateDib({0, 0, 10, 10});
    // From here until the matching end the drawing goes into the bitmap, in the bitmap's own
    // coordinates, and not onto the canvas.
    draw.BeginBitmapTarget(*bitmap);
    draw.FillRect({0, 0, 10, 10}, rgb(255, 0, 0));
    draw.EndBitmapTarget({0, 0, 10, 10}, c.destination);
    // Every pixel is checked, so red spilling past the destination fails as surely as a gap inside
    // it.
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(canvas.surface.pixel(x, y), c.expected.ContainsPoint({x, y}) ? 0xFFFF0000 : kOpaqueWhite)
            << x << "," << y;
  }
}

}  // namespace
