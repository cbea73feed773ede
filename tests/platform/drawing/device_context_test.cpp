// Copyright Quorvane. All rights reserved.
#include "platform/drawing/device_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/drawing/color.h"

namespace qv::platform {
namespace {

constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;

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
        ASSERT_EQ(surface.pixel(x, y), expected) << "scale " << c.scale << " at " << x << "," << y;
      }
    }
  }
}

TEST(DeviceContextTest, DrawingStaysInsideTheBoundsAndTheClip) {
  Surface surface = whiteSurface(20, 20);
  {
    DeviceContext dc(surface, {5, 5}, Rect{5, 5, 15, 15});
    dc.fillRect({-100, -100, 100, 100}, rgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(4, 4), kOpaqueWhite);
    EXPECT_EQ(surface.pixel(5, 5), kOpaqueRed);
    EXPECT_EQ(surface.pixel(15, 15), kOpaqueWhite);
    dc.setClipRect(Rect{0, 0, 2, 2});  // device pixels from the origin (5, 5)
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
  dc.drawLine({1, 1}, {8, 1}, rgb(0, 0, 0));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(surface.pixel(x, 5), kOpaqueWhite) << x;
  EXPECT_NE(surface.pixel(4, 1), kOpaqueWhite);
}

TEST(DeviceContextTest, TextMeasuresInThePinnedFontWhateverFaceIsAsked) {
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
  EXPECT_GE(wrapped.height / line.height * 100, single.width * 0.9);  // enough lines to hold it
  const Size bold = dc.measureText(L"Wg", Font{L"", -12, 700}, std::nullopt);
  EXPECT_GT(bold.width, line.width);
}

}  // namespace
}  // namespace qv::platform
