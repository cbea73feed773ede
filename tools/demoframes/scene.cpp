// Copyright Quorvane. All rights reserved.
// Painting the scene cell by cell.
#include "tools/demoframes/scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/assertion.h"

namespace qv::demoframes {
namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

constexpr Rgb grey(std::uint8_t v) { return {v, v, v}; }

std::uint8_t level(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

class Canvas {
 public:
  explicit Canvas(png::RgbaImage& image) : _image(image) {}

  void set(int x, int y, Rgb c) {
    std::uint8_t* p = _image.pixels.data() + (static_cast<std::size_t>(y) * _image.width + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
  }

  // Calls paint(lx, ly) for every pixel of `area`, with coordinates relative to its corner,
  // and sets the pixel to the colour it returns.
  template <typename Paint>
  void paint(const Rect& area, Paint paint) {
    for (int ly = 0; ly < area.height; ++ly) {
      for (int lx = 0; lx < area.width; ++lx) set(area.x + lx, area.y + ly, paint(lx, ly));
    }
  }

 private:
  png::RgbaImage& _image;
};

Rect cell(int width, int height, int column, int row) {
  const int x0 = column * width / 3;
  const int y0 = row * height / 2;
  return {x0, y0, (column + 1) * width / 3 - x0, (row + 1) * height / 2 - y0};
}

struct Patch {
  Rect painted;
  Rect measured;
  Rgb colour;
};

// Grey levels and colours with every channel within 48..208: noise of sigma up to about 16
// stays clear of 0 and 255 there, so clipping does not lower the measured noise.
constexpr std::array<Rgb, 8> kPatchColours = {grey(48),        grey(96),       grey(160),      grey(208),
                                              Rgb{200, 72, 64}, Rgb{64, 160, 88}, Rgb{72, 96, 200}, Rgb{208, 176, 64}};
constexpr Rgb kPatchSurround = grey(32);

// Four columns by two rows of patches with margins and gaps of the same width.
std::vector<Patch> patchLayout(const Rect& area) {
  const int gap = std::max(2, area.width / 32);
  const int w = (area.width - 5 * gap) / 4;
  const int h = (area.height - 3 * gap) / 2;
  const int inset = std::max(1, std::min(w, h) / 8);
  std::vector<Patch> patches;
  for (std::size_t i = 0; i < kPatchColours.size(); ++i) {
    const int column = static_cast<int>(i % 4);
    const int row = static_cast<int>(i / 4);
    const Rect painted{area.x + gap + column * (w + gap), area.y + gap + row * (h + gap), w, h};
    const Rect measured{painted.x + inset, painted.y + inset, w - 2 * inset, h - 2 * inset};
    patches.push_back({painted, measured, kPatchColours[i]});
  }
  return patches;
}

void paintFlatPatches(Canvas& canvas, const Rect& area) {
  canvas.paint(area, [](int, int) { return kPatchSurround; });
  for (const Patch& p : patchLayout(area)) canvas.paint(p.painted, [&](int, int) { return p.colour; });
}

// A zone plate: rings whose spatial frequency grows linearly from the centre and reaches
// the pixel pitch's limit (half a cycle a pixel) in the cell's corners.
void paintZonePlate(Canvas& canvas, const Rect& area) {
  const double cx = area.width / 2.0;
  const double cy = area.height / 2.0;
  const double corner = std::hypot(cx, cy);
  const double k = std::numbers::pi / (2.0 * corner);
  canvas.paint(area, [&](int lx, int ly) {
    const double r2 = (lx + 0.5 - cx) * (lx + 0.5 - cx) + (ly + 0.5 - cy) * (ly + 0.5 - cy);
    return grey(level(128.0 + 88.0 * std::cos(k * r2)));
  });
}

// A smooth two-dimensional colour gradient, crossed by a sharp disc that moves one pixel a
// frame and starts over after half the cell's width.
void paintGradient(Canvas& canvas, const Rect& area, int frame) {
  const int span = std::max(1, area.width / 2);
  const double discX = area.width / 4.0 + frame % span;
  const double discY = area.height / 2.0;
  const double radius = area.height / 6.0;
  canvas.paint(area, [&](int lx, int ly) {
    const double dx = lx + 0.5 - discX;
    const double dy = ly + 0.5 - discY;
    if (dx * dx + dy * dy <= radius * radius) return Rgb{40, 40, 56};
    const double u = static_cast<double>(lx) / std::max(1, area.width - 1);
    const double v = static_cast<double>(ly) / std::max(1, area.height - 1);
    return Rgb{level(32 + 192 * u), level(32 + 192 * v), level(224 - 96 * (u + v))};
  });
}

// Basket weave: square blocks of threads, horizontal and vertical in turn, each thread two
// pixels of yarn and one pixel of gap.
void paintWeave(Canvas& canvas, const Rect& area) {
  constexpr int kBlock = 12;
  canvas.paint(area, [](int lx, int ly) {
    const bool horizontal = (lx / kBlock + ly / kBlock) % 2 == 0;
    const int across = horizontal ? ly : lx;
    if (across % 3 == 2) return Rgb{72, 56, 40};
    return horizontal ? Rgb{196, 160, 112} : Rgb{172, 136, 96};
  });
}

bool insideTriangle(double px, double py, const std::array<double, 6>& t) {
  const auto side = [&](int a, int b) {
    return (t[b] - t[a]) * (py - t[a + 1]) - (t[b + 1] - t[a + 1]) * (px - t[a]);
  };
  const double s0 = side(0, 2);
  const double s1 = side(2, 4);
  const double s2 = side(4, 0);
  return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// Hard edges: a vertical step from dark to light, a horizontal band below, and a
// rectangle, a disc, a triangle and two one-pixel lines on them.
void paintShapes(Canvas& canvas, const Rect& area) {
  const double w = area.width;
  const double h = area.height;
  const std::array<double, 6> triangle = {0.10 * w, 0.72 * h, 0.45 * w, 0.72 * h, 0.275 * w, 0.45 * h};
  const int lineY = static_cast<int>(0.6 * h);
  canvas.paint(area, [&](int lx, int ly) {
    const double px = lx + 0.5;
    const double py = ly + 0.5;
    const double u = px / w;
    const double v = py / h;
    if (u >= 0.08 && u <= 0.42 && v >= 0.10 && v <= 0.40) return Rgb{220, 196, 48};
    const double dx = px - 0.72 * w;
    const double dy = py - 0.35 * h;
    if (dx * dx + dy * dy <= 0.04 * h * h) return Rgb{200, 48, 48};
    if (insideTriangle(px, py, triangle)) return Rgb{48, 176, 80};
    if (u >= 0.55 && u <= 0.95) {
      if (ly == lineY) return grey(32);
      if (std::fabs((py - 0.65 * h) - (px - 0.55 * w) * 0.3) < 0.5) return grey(224);
    }
    if (v >= 0.8) return Rgb{48, 80, 160};
    return grey(u < 0.5 ? 40 : 200);
  });
}

// Four bands of fine periodic detail: bars two pixels a period, a sinusoid of five pixels,
// diagonal stripes and a checkerboard of two-pixel squares.
void paintGratings(Canvas& canvas, const Rect& area) {
  constexpr std::uint8_t kDark = 60;
  constexpr std::uint8_t kLight = 190;
  canvas.paint(area, [&](int lx, int ly) {
    switch (ly * 4 / area.height) {
      case 0:
        return grey(lx % 2 == 0 ? kLight : kDark);
      case 1:
        return grey(level(125.0 + 65.0 * std::cos(2.0 * std::numbers::pi * lx / 5.0)));
      case 2:
        return grey((lx + ly) / 2 % 2 == 0 ? kLight : kDark);
      default:
        return grey((lx / 2 + ly / 2) % 2 == 0 ? kLight : kDark);
    }
  });
}

}  // namespace

png::RgbaImage cleanFrame(int width, int height, int frame) {
  if (!QV_ASSERT(width >= kMinWidth && height >= kMinHeight && frame >= 0, "A frame the scene fits in")) return {};
  png::RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  Canvas canvas(image);
  paintFlatPatches(canvas, cell(width, height, 0, 0));
  paintZonePlate(canvas, cell(width, height, 1, 0));
  paintGradient(canvas, cell(width, height, 2, 0), frame);
  paintWeave(canvas, cell(width, height, 0, 1));
  paintShapes(canvas, cell(width, height, 1, 1));
  paintGratings(canvas, cell(width, height, 2, 1));
  return image;
}

png::RgbaImage brightFrame(int width, int height, int frame) {
  if (!QV_ASSERT(width >= kMinWidth && height >= kMinHeight && frame >= 0, "A frame the scene fits in")) return {};
  png::RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  Canvas canvas(image);
  // The night sky darkens toward the top; the ground is a dark grey.
  canvas.paint({0, 0, width, height}, [&](int, int y) {
    const double t = double(y) / height;
    return y < height * 2 / 3 ? Rgb{level(8 + 22 * t), level(10 + 26 * t), level(24 + 36 * t)} : grey(22);
  });
  const double unit = std::min(width, height) / 64.0;
  // Lamps: discs at full white.
  const auto lamp = [&](double cx, double cy, double radius) {
    const int x0 = std::max(0, int(cx - radius)), x1 = std::min(width - 1, int(cx + radius) + 1);
    const int y0 = std::max(0, int(cy - radius)), y1 = std::min(height - 1, int(cy + radius) + 1);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (std::hypot(x - cx, y - cy) <= radius) canvas.set(x, y, grey(255));
      }
    }
  };
  for (int i = 0; i < 4; ++i) lamp(width * (0.15 + 0.2 * i), height * 0.3, 2.0 * unit);
  lamp(width * 0.1 + frame, height * 0.55, 1.5 * unit);
  // A lit window and a neon bar.
  canvas.paint({width * 6 / 10, height * 5 / 10, width / 8, height / 6}, [](int, int) { return Rgb{250, 236, 200}; });
  canvas.paint({width / 10, height * 8 / 10, width / 3, std::max(2, height / 40)}, [](int, int) { return Rgb{255, 60, 40}; });
  return image;
}

std::vector<Rect> flatPatches(int width, int height) {
  std::vector<Rect> rects;
  for (const Patch& p : patchLayout(cell(width, height, 0, 0))) rects.push_back(p.measured);
  return rects;
}

}  // namespace qv::demoframes
