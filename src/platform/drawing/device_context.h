// Copyright Quorvane. All rights reserved.
// A device context: drawing onto a surface through cairo.
//
// Coordinates are logical units: the world transform (setScale) multiplies them into
// device pixels, which are counted from the context's origin on its surface. Everything
// drawn stays inside the context's bounds (a window's visible client area when painting)
// and inside the current clip. Rectangles are filled edge to edge with their right and
// bottom edges exclusive; lines, outlines and text fall on pixel centres. Fills of
// rectangles and blits are never antialiased; lines, paths and ellipses are unless
// setAntialias(false). Colours are colour words (color.h) with a separate alpha where a
// call takes one. Nothing is cached between calls except the pinned fonts (text.h).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/drawing/path.h"
#include "platform/drawing/surface.h"
#include "platform/drawing/text.h"
#include "platform/window/geometry.h"

namespace qv::platform {

enum class LineStyle { solid, dotted };

class DeviceContext {
 public:
  // `bounds` are in the surface's pixels; none means the whole surface.
  explicit DeviceContext(Surface& target, Point origin = {}, std::optional<Rect> bounds = {});
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  Surface& target() const { return *_target; }
  Point origin() const { return _origin; }

  // The world transform: logical units times these factors give device pixels.
  void setScale(double x, double y);
  double scaleX() const { return _scaleX; }
  double scaleY() const { return _scaleY; }
  void setAntialias(bool antialias) { _antialias = antialias; }

  // Replaces the clip: a rectangle in device pixels from the origin, or a path in logical
  // units; none clips to the bounds alone.
  void setClipRect(std::optional<Rect> deviceRect);
  void setClipPath(const Path& path);

  void fillRect(const Rect& rect, std::uint32_t color, std::uint8_t alpha = 255);
  // From `from` to `to` down the rectangle (vertical) or across it.
  void gradientFillRect(const Rect& rect, std::uint32_t from, std::uint32_t to, bool vertical);
  // Equal end points draw nothing.
  void drawLine(PointF a, PointF b, std::uint32_t color, LineStyle style = LineStyle::solid);
  void drawPolyline(std::span<const PointF> points, std::uint32_t color);
  void fillPolygon(std::span<const PointF> points, std::uint32_t color);
  void strokePath(const Path& path, std::uint32_t color, double width = 1, std::uint8_t alpha = 255);
  void fillPath(const Path& path, std::uint32_t color, std::uint8_t alpha = 255,
                FillRule rule = FillRule::winding);
  void fillPath(const Path& path, const LinearGradient& gradient, FillRule rule = FillRule::winding);
  // A path gradient: each point takes the colour of the stop position at which the path,
  // shrunk towards `centre`, passes through it (0 on the outline, 1 at the centre). Drawn
  // in fine steps of the shrinking path.
  void fillPathGradient(const Path& path, PointF centre, std::span<const GradientStop> stops);

  // Blits take the source rectangle of `source` into the destination rectangle (logical
  // units), stretching when the sizes differ.
  // Replaces the destination's pixels (nearest pixel when stretched).
  void copyFrom(const Surface& source, const Rect& from, const Rect& to);
  // Composes the premultiplied source over the destination, faded by `alpha` (smooth
  // when stretched).
  void blendFrom(const Surface& source, const Rect& from, const Rect& to, std::uint8_t alpha = 255);
  // Copies the source's pixels except those of the colour `transparent` (nearest pixel).
  void transparentFrom(const Surface& source, const Rect& from, const Rect& to,
                       std::uint32_t transparent);

  // Text with its top-left corner at the point.
  void textOut(PointF topLeft, const std::wstring& text, const Font& font, std::uint32_t color);
  // Text laid out in the rectangle by the DT_* flags and clipped to it.
  void drawText(const std::wstring& text, const Rect& rect, const Font& font, std::uint32_t color,
                std::uint32_t format);
  // The size the text takes in logical units (rounded up): on one line per line feed, or
  // wrapped at `wrapWidth`.
  Size measureText(const std::wstring& text, const Font& font, std::optional<int> wrapWidth);
  // The exact advance of one line of text, logical units; 0 without the font files.
  double textAdvance(std::wstring_view text, const Font& font);
  // None without the font files.
  std::optional<FontMetrics> fontMetrics(const Font& font);

 private:
  void restoreState();
  void blit(const Surface& source, const Rect& from, const Rect& to, cairo_operator_t op,
            cairo_filter_t filter, double alpha);
  void setColor(std::uint32_t color, std::uint8_t alpha);
  void applyAntialias(bool allowed);

  Surface* _target;
  cairo_t* _cr;
  Point _origin;
  std::optional<Rect> _bounds;
  std::optional<Rect> _clipRect;
  std::optional<Path> _clipPath;
  double _scaleX = 1;
  double _scaleY = 1;
  bool _antialias = true;
};

}  // namespace qv::platform
