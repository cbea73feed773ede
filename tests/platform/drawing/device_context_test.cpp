// Copyright Quorvane. All rights reserved.
#include "platform/drawing/device_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include <string>

#include "platform/drawing/color.h"

namespace qv::platform {
namespace {

// Paints into small in-memory surfaces and compares the pixels read back, written as 0xAARRGGBB.
// Most drawing tests start from a white surface, so a pixel that is still opaque white counts as
// untouched. Shapes and blits are checked against exact colours, gradients within a tolerance, and
// text by its measured size or the extent of its ink. Where a block or a temporary limits a
// context's life, the context is gone before the pixels are read.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;

// The fill makes the background explicit instead of relying on what a new surface holds. The
// temporary context ends with its statement, before the surface is returned.
Surface whiteSurface(int width, int height) {
  Surface surface(width, height);
  DeviceContext(surface).fillRect({0, 0, width, height}, rgb(255, 255, 255));
  return surface;
}

TEST(DeviceContextTest, RectanglesFillEdgeToEdgeUnderTheWorldTransform) {
  struct Case {
    double scale;
    Rect logical;
    Rect pixels;  // the logical edges times the scale
  };
  // The scaled edges are whole numbers, such as 10 * 1.5 = 15 and 20 * 1.5 = 30, so no pixel is
  // partly covered and exact colours can be expected.
  const Case cases[] = {
      {1.0, {10, 10, 20, 20}, {10, 10, 20, 20}},
      {1.5, {10, 10, 20, 20}, {15, 15, 30, 30}},
      {2.0, {3, 4, 5, 9}, {6, 8, 10, 18}},
  };
  for (const Case& c : cases) {
    Surface surface = whiteSurface(40, 40);
    DeviceContext dc(surface);
    dc.setScale(c.scale, c.scale);
    dc.fillRect(c.logical, rgb(255, 0, 0));
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const std::uint32_t expected = c.pixels.contains({x, y}) ? kOpaqueRed : kOpaqueWhite;
        // Checking all 1600 pixels catches gaps as well as spills. The assertion stops at the
        // first mismatch instead of reporting each one.
        ASSERT_EQ(surface.pixel(x, y), expected) << "scale " << c.scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(DeviceContextTest, DrawingStaysInsideTheBoundsAndTheClip) {
  Surface surface = whiteSurface(20, 20);
  {
    DeviceContext dc(surface, {5, 5}, Rect{5, 5, 15, 15});
    // From the origin (5, 5) this rectangle spans -95..105 on the surface, so the bounds alone
    // confine it to 5..14.
    dc.fillRect({-100, -100, 100, 100}, rgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(4, 4), kOpaqueWhite);
    EXPECT_EQ(surface.pixel(5, 5), kOpaqueRed);
    EXPECT_EQ(surface.pixel(15, 15), kOpaqueWhite);
    dc.setClipRect(Rect{0, 0, 2, 2});  // device pixels from the origin (5, 5)
    // The clip's 0..2 lands on surface pixels 5 and 6. Pixel 7 therefore keeps the red of the
    // first fill, as checked below.
    dc.fillRect({0, 0, 100, 100}, rgb(0, 0, 255));
  }
  EXPECT_EQ(surface.pixel(6, 6), 0xFF0000FFu);
  EXPECT_EQ(surface.pixel(7, 7), kOpaqueRed);
}

TEST(DeviceContextTest, BlitsCopyBlendOrSkipTheTransparentColour) {
  Surface source(2, 1);
  {
    DeviceContext dc(source);
    dc.fillRect({0, 0, 1, 1}, rgb(0, 0, 0));    // black: the transparent colour below
    dc.fillRect({1, 0, 2, 1}, rgb(0, 255, 0));  // green
  }
  struct Case {
    std::string name;
    void (*blit)(DeviceContext&, const Surface&);
    std::uint32_t left;
    std::uint32_t right;
  };
  // The transparent case skips the black pixel, so the target's white remains. At alpha 128, black
  // over white leaves 255 * 127 / 255 = 127, or 0x7F, while green keeps its channel at 127 + 128 =
  // 255. The stretch case reads just the green source pixel and spreads it over both target
  // pixels.
  const Case cases[] = {
      {"copy", [](DeviceContext& dc, const Surface& s) { dc.copyFrom(s, {0, 0, 2, 1}, {0, 0, 2, 1}); },
       0xFF000000, 0xFF00FF00},
      {"transparent black", [](DeviceContext& dc, const Surface& s) {
         dc.transparentFrom(s, {0, 0, 2, 1}, {0, 0, 2, 1}, rgb(0, 0, 0)); },
       kOpaqueWhite, 0xFF00FF00},
      // Half of the source over white: 255 * 0.5 + c * 0.5 (alpha 128 / 255).
      {"blend at half", [](DeviceContext& dc, const Surface& s) { dc.blendFrom(s, {0, 0, 2, 1}, {0, 0, 2, 1}, 128); },
       0xFF7F7F7F, 0xFF7FFF7F},
      {"stretch", [](DeviceContext& dc, const Surface& s) { dc.copyFrom(s, {1, 0, 2, 1}, {0, 0, 2, 1}); },
       0xFF00FF00, 0xFF00FF00},
  };
  for (const Case& c : cases) {
    Surface target = whiteSurface(2, 1);
    {
      DeviceContext dc(target);
      c.blit(dc, source);
    }
    EXPECT_EQ(target.pixel(0, 0), c.left) << c.name;
    EXPECT_EQ(target.pixel(1, 0), c.right) << c.name;
  }
}

TEST(DeviceContextTest, ALineBetweenEqualPointsDrawsNothing) {
  Surface surface = whiteSurface(10, 10);
  DeviceContext dc(surface);
  dc.drawLine({5, 5}, {5, 5}, rgb(0, 0, 0));
  // A control: it shows that this context does draw, so the white row 5 is not the result of
  // drawing nothing at all.
  dc.drawLine({1, 1}, {8, 1}, rgb(0, 0, 0));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(surface.pixel(x, 5), kOpaqueWhite) << x;
  EXPECT_NE(surface.pixel(4, 1), kOpaqueWhite);
}

TEST(DeviceContextTest, TextMeasuresInThePinnedFontWhateverFaceIsAsked) {
  // The sizes below hold for the pinned font, so the test stops here without it.
  ASSERT_TRUE(pinnedFontAvailable());
  Surface surface(1, 1);
  DeviceContext dc(surface);
  const Font trebuchet{L"Trebuchet MS", -12, 400};
  const Font arial{L"Arial", -12, 400};
  const std::wstring sentence = L"one two three four five six seven eight nine ten";
  const Size line = dc.measureText(L"Wg", trebuchet, std::nullopt);
  EXPECT_EQ(dc.measureText(L"Wg", arial, std::nullopt), line);
  EXPECT_GT(line.width, 0);
  // DejaVu Sans: ascent plus descent is 1.164 em.
  EXPECT_EQ(line.height, static_cast<int>(std::ceil(12 * 1.1640625)));
  const Size single = dc.measureText(sentence, trebuchet, std::nullopt);
  EXPECT_EQ(dc.measureText(sentence, trebuchet, std::nullopt).height, line.height);
  EXPECT_GT(single.width, 100);
  const Size wrapped = dc.measureText(sentence, trebuchet, 100);
  EXPECT_LE(wrapped.width, 100);
  EXPECT_GT(wrapped.height, line.height);
  // The integer division counts the lines. If the sentence measured 290 on one line, the wrapped
  // lines would have to offer at least 261, so three lines of 100 pass and two fail.
  EXPECT_GE(wrapped.height / line.height * 100, single.width * 0.9);  // enough lines to hold it
  const Size bold = dc.measureText(L"Wg", Font{L"", -12, 700}, std::nullopt);
  EXPECT_GT(bold.width, line.width);
}

TEST(DeviceContextTest, PathsFillRoundShapesAndTheirOutsides) {
  struct Case {
    std::string name;
    Path path;
    FillRule rule;
    std::vector<Point> filled;
    std::vector<Point> empty;
  };
  const RectF box{0, 0, 40, 20};
  // The sampled pixels are clearly inside or outside, away from blended edges. Pixel (3, 2) has
  // its centre at (3.5, 2.5), which gives 0.68 + 0.56 = 1.24 in the ellipse equation, over 1 and
  // so outside. In the last case the ellipse area is covered twice, which even-odd leaves empty.
  const std::vector<Case> cases = {
      {"ellipse", Path().addEllipse(box), FillRule::winding, {{20, 10}, {1, 10}, {20, 1}}, {{0, 0}, {39, 19}, {3, 2}}},
      // A diameter of the height gives half-circle ends.
      {"round ends", Path().addRoundRect(box, 20), FillRule::winding, {{20, 0}, {1, 10}, {25, 19}},
       {{0, 0}, {1, 2}, {39, 19}}},
      {"rectangle minus ellipse", Path().addRect(box).addEllipse(box), FillRule::evenOdd, {{0, 0}, {39, 19}},
       {{20, 10}, {10, 10}}},
  };
  for (const Case& c : cases) {
    Surface surface = whiteSurface(40, 20);
    DeviceContext(surface).fillPath(c.path, rgb(255, 0, 0), 255, c.rule);
    for (Point p : c.filled) EXPECT_EQ(surface.pixel(p.x, p.y), kOpaqueRed) << c.name << " " << p.x << "," << p.y;
    for (Point p : c.empty) EXPECT_EQ(surface.pixel(p.x, p.y), kOpaqueWhite) << c.name << " " << p.x << "," << p.y;
  }
}

TEST(DeviceContextTest, GradientStopsBlendLinearlyBetweenThem) {
  Surface surface(100, 1);
  DeviceContext dc(surface);
  dc.setAntialias(false);
  dc.fillPath(Path().addRect({0, 0, 100, 1}),
              LinearGradient{{0, 0}, {100, 0}, {{0, rgb(255, 0, 0)}, {0.5, rgb(0, 0, 255)}, {1, rgb(0, 255, 0)}}});
  // Pixel centres: x + 0.5 of 100 along the line.
  for (int x : {0, 10, 25, 49, 50, 75, 99}) {
    // Pixel 25 has t = 0.255, so red is 255 * 0.49 = 125 and blue 255 * 0.51 = 130. Pixels 49 and
    // 50 lie on either side of the middle stop, at 0.495 and 0.505, where red gives way to green.
    const double t = (x + 0.5) / 100;
    const double red = t < 0.5 ? 255 * (1 - t / 0.5) : 0;
    const double blue = t < 0.5 ? 255 * (t / 0.5) : 255 * (1 - (t - 0.5) / 0.5);
    const double green = t < 0.5 ? 0 : 255 * ((t - 0.5) / 0.5);
    const std::uint32_t p = surface.pixel(x, 0);
    EXPECT_NEAR((p >> 16) & 0xFF, red, 1.0) << x;
    EXPECT_NEAR((p >> 8) & 0xFF, green, 1.0) << x;
    EXPECT_NEAR(p & 0xFF, blue, 1.0) << x;
  }
}

TEST(DeviceContextTest, TextSitsWhereItsFormatPutsIt) {
  struct Case {
    std::uint32_t format;
    int minLeft;  // where the ink may begin and must end, by the alignment
    int maxRight;
  };
  const Rect box{0, 0, 200, 30};
  // The limits are the left half, the middle half and the right half of the 200-pixel box, so the
  // text has to be narrower than 100 pixels.
  const Case cases[] = {{DT_LEFT | DT_SINGLELINE, 0, 100}, {DT_CENTER | DT_SINGLELINE, 50, 150},
                        {DT_RIGHT | DT_SINGLELINE, 100, 200}};
  for (const Case& c : cases) {
    Surface surface = whiteSurface(200, 30);
    DeviceContext(surface).drawText(L"Quorvane", box, Font{L"", -12, 400}, rgb(0, 0, 0), c.format);
    int left = 200;
    int right = -1;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (surface.pixel(x, y) != kOpaqueWhite) left = std::min(left, x), right = std::max(right, x);
      }
    }
    // A blank surface leaves left at 200 and right at -1, which would pass both checks below, so
    // ink is required first.
    ASSERT_GE(right, 0) << c.format;
    EXPECT_GE(left, c.minLeft) << c.format;
    EXPECT_LT(right, c.maxRight) << c.format;
  }
}

TEST(SurfaceTest, PixelsComeInFromRowsAndPngBytes) {
  // Two pixels a row, rows padded to eight bytes: blue-green-red triples.
  const std::uint8_t rows[] = {0, 0, 255, 0, 255, 0, 9, 9, 255, 0, 0, 10, 20, 30, 9, 9};
  // The stride is 8 but two pixels take 6 bytes, so the two 9s ending each row must not show up as
  // colour. The input has no alpha and the pixels come out opaque.
  const Surface surface = Surface::fromBgr24(rows, 2, 2, 8);
  EXPECT_EQ(surface.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(surface.pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(surface.pixel(0, 1), 0xFF0000FFu);
  // The bytes 10, 20, 30 are blue, green, red, so red 30 is 0x1E, green 20 is 0x14 and blue 10 is
  // 0x0A.
  EXPECT_EQ(surface.pixel(1, 1), 0xFF1E140Au);
  // A read outside the surface gives 0, which differs from opaque black, 0xFF000000.
  EXPECT_EQ(surface.pixel(2, 0), 0u) << "outside";
  // PNG is lossless, so the pixel can be compared exactly after the round trip.
  const std::optional<Surface> back = Surface::decodePng(surface.encodePng());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixel(1, 1), surface.pixel(1, 1));
  const std::uint8_t garbage[] = {1, 2, 3};
  EXPECT_FALSE(Surface::decodePng(garbage));
}

}  // namespace
}  // namespace qv::platform
