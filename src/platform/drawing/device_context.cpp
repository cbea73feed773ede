// Copyright Quorvane. All rights reserved.
#include "platform/drawing/device_context.h"

#include <algorithm>
#include <cmath>

#include "platform/drawing/color.h"
#include "platform/drawing/text_layout.h"

namespace qv::platform {
namespace {

// Turns drawing calls in logical units into cairo calls on a surface. The recorded origin, bounds,
// clip and scale are the master copy: a new scale or clip goes through restoreState, which
// rebuilds cairo's clip and matrix from them, so a drawing method that alters either must put it
// back with cairo_save and cairo_restore. Shapes set antialiasing, source and path, then fill or
// stroke, which also clears the path. Blits share one routine and differ in operator, filter and
// alpha. Text methods select the font first, since layout and drawing both use the context's
// current font.
void appendPath(cairo_t* cr, const Path& path) {
  for (const Path::Segment& s : path.segments()) {
    switch (s.kind) {
      case Path::Segment::Kind::move: cairo_move_to(cr, s.a.x, s.a.y); break;
      case Path::Segment::Kind::line: cairo_line_to(cr, s.a.x, s.a.y); break;
      case Path::Segment::Kind::curve: cairo_curve_to(cr, s.a.x, s.a.y, s.b.x, s.b.y, s.c.x, s.c.y); break;
      case Path::Segment::Kind::close: cairo_close_path(cr); break;
    }
  }
}

// Lines fall on pixel centres: a 1-unit line from (x, y) covers the pixels it names.
constexpr double kPixelCentre = 0.5;

// At scale 1 a line from (2, 3) to (6, 3) runs along y = 3.5, so its 1-unit stroke fills pixel row
// 3; without the shift it would straddle rows 2 and 3.
void appendPolyline(cairo_t* cr, std::span<const PointF> points) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double x = points[i].x + kPixelCentre;
    const double y = points[i].y + kPixelCentre;
    i == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
  }
}

cairo_fill_rule_t cairoRule(FillRule rule) {
  return rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

double channel(std::uint8_t value) { return value / 255.0; }

// The caller owns the pattern and must destroy it.
cairo_pattern_t* makePattern(const LinearGradient& gradient) {
  cairo_pattern_t* pattern = cairo_pattern_create_linear(gradient.start.x, gradient.start.y,
                                                         gradient.end.x, gradient.end.y);
  for (const GradientStop& stop : gradient.stops) {
    cairo_pattern_add_color_stop_rgba(pattern, stop.offset, channel(redOf(stop.color)),
                                      channel(greenOf(stop.color)), channel(blueOf(stop.color)),
                                      channel(stop.alpha));
  }
  return pattern;
}

}  // namespace

// The surface must outlive the context, because the destructor still flushes it.
DeviceContext::DeviceContext(Surface& target, Point origin, std::optional<Rect> bounds)
    : _target(&target), _cr(cairo_create(target.cairoSurface())), _origin(origin), _bounds(bounds) {
  restoreState();
}

DeviceContext::~DeviceContext() {
  cairo_destroy(_cr);
  // The flush finishes pending drawing, so that code reading the surface's pixels directly sees
  // it.
  cairo_surface_flush(_target->cairoSurface());
}

// Rebuilds the clip and the transform from the recorded state.
void DeviceContext::restoreState() {
  cairo_reset_clip(_cr);
  cairo_identity_matrix(_cr);
  // The order follows the units: bounds are surface pixels and need the identity matrix, the clip
  // rectangle counts device pixels from the origin, and the clip path is in logical units.
  // cairo_clip intersects, so neither clip can reach outside the bounds. With origin (10, 20) and
  // scale 2, logical (5, 5) lands on surface pixel (20, 30).
  if (_bounds) {
    cairo_rectangle(_cr, _bounds->left, _bounds->top, _bounds->width(), _bounds->height());
    cairo_clip(_cr);
  }
  cairo_translate(_cr, _origin.x, _origin.y);
  if (_clipRect) {
    cairo_rectangle(_cr, _clipRect->left, _clipRect->top, _clipRect->width(), _clipRect->height());
    cairo_clip(_cr);
  }
  cairo_scale(_cr, _scaleX, _scaleY);
  if (_clipPath) {
    appendPath(_cr, *_clipPath);
    cairo_clip(_cr);
  }
}

void DeviceContext::setScale(double x, double y) {
  _scaleX = x;
  _scaleY = y;
  restoreState();
}

void DeviceContext::setClipRect(std::optional<Rect> deviceRect) {
  _clipRect = deviceRect;
  // A rectangle and a path clip replace each other, so at most one of them is set when the state
  // is rebuilt.
  _clipPath.reset();
  restoreState();
}

void DeviceContext::setClipPath(const Path& path) {
  _clipRect.reset();
  _clipPath = path;
  restoreState();
}

void DeviceContext::setColor(std::uint32_t color, std::uint8_t alpha) {
  cairo_set_source_rgba(_cr, channel(redOf(color)), channel(greenOf(color)), channel(blueOf(color)),
                        channel(alpha));
}

void DeviceContext::applyAntialias(bool allowed) {
  // Both the calling method and setAntialias must agree; either one alone can turn smoothing off.
  cairo_set_antialias(_cr, allowed && _antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void DeviceContext::fillRect(const Rect& rect, std::uint32_t color, std::uint8_t alpha) {
  if (rect.empty()) return;
  applyAntialias(false);
  setColor(color, alpha);
  cairo_rectangle(_cr, rect.left, rect.top, rect.width(), rect.height());
  cairo_fill(_cr);
}

void DeviceContext::gradientFillRect(const Rect& rect, std::uint32_t from, std::uint32_t to,
                                     bool vertical) {
  if (rect.empty()) return;
  const PointF start{double(rect.left), double(rect.top)};
  const PointF end = vertical ? PointF{start.x, double(rect.bottom)} : PointF{double(rect.right), start.y};
  cairo_pattern_t* pattern = makePattern({start, end, {{0, from}, {1, to}}});
  applyAntialias(false);
  cairo_set_source(_cr, pattern);
  cairo_rectangle(_cr, rect.left, rect.top, rect.width(), rect.height());
  cairo_fill(_cr);
  // The context holds its own reference to the pattern, so ours can be dropped here.
  cairo_pattern_destroy(pattern);
}

void DeviceContext::drawLine(PointF a, PointF b, std::uint32_t color, LineStyle style) {
  if (a.x == b.x && a.y == b.y) return;
  const PointF points[] = {a, b};
  if (style == LineStyle::dotted) {
    const double dots[] = {1.0, 1.0};
    cairo_set_dash(_cr, dots, 2, 0);
  }
  drawPolyline(points, color);
  // The dash pattern stays in the cairo context, so without this reset later strokes would be
  // dotted too.
  cairo_set_dash(_cr, nullptr, 0, 0);
}

void DeviceContext::drawPolyline(std::span<const PointF> points, std::uint32_t color) {
  if (points.size() < 2) return;
  applyAntialias(true);
  setColor(color, 255);
  cairo_set_line_width(_cr, 1);
  cairo_set_line_cap(_cr, CAIRO_LINE_CAP_BUTT);
  appendPolyline(_cr, points);
  cairo_stroke(_cr);
}

void DeviceContext::fillPolygon(std::span<const PointF> points, std::uint32_t color) {
  if (points.size() < 3) return;
  // The corners are used as given, without the half-unit shift of lines, so the fill runs edge to
  // edge.
  Path path;
  path.moveTo(points[0]);
  for (std::size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  fillPath(path.close(), color);
}

void DeviceContext::strokePath(const Path& path, std::uint32_t color, double width,
                               std::uint8_t alpha) {
  applyAntialias(true);
  setColor(color, alpha);
  cairo_set_line_width(_cr, width);
  // cairo_restore brings back the matrix but keeps the current path, so the path stays shifted
  // while the shift itself does not leak into later drawing.
  cairo_save(_cr);
  cairo_translate(_cr, kPixelCentre, kPixelCentre);
  appendPath(_cr, path);
  cairo_restore(_cr);
  cairo_stroke(_cr);
}

void DeviceContext::fillPath(const Path& path, std::uint32_t color, std::uint8_t alpha,
                             FillRule rule) {
  applyAntialias(true);
  setColor(color, alpha);
  cairo_set_fill_rule(_cr, cairoRule(rule));
  appendPath(_cr, path);
  cairo_fill(_cr);
}

void DeviceContext::fillPath(const Path& path, const LinearGradient& gradient, FillRule rule) {
  cairo_pattern_t* pattern = makePattern(gradient);
  applyAntialias(true);
  cairo_set_source(_cr, pattern);
  cairo_set_fill_rule(_cr, cairoRule(rule));
  appendPath(_cr, path);
  cairo_fill(_cr);
  cairo_pattern_destroy(pattern);
}

namespace {

// The stop colour at `t`, interpolated straight (not premultiplied) between its neighbours.
GradientStop colourAt(std::span<const GradientStop> stops, double t) {
  // Needs at least one stop, and stops in ascending order of offset; a position before the first
  // takes the first colour, one past the last takes the last.
  if (t <= stops.front().offset) return stops.front();
  for (std::size_t i = 1; i < stops.size(); ++i) {
    const GradientStop& a = stops[i - 1];
    const GradientStop& b = stops[i];
    if (t > b.offset) continue;
    const double w = b.offset > a.offset ? (t - a.offset) / (b.offset - a.offset) : 1.0;
    // The channels are widened to int so that a falling one gives a negative difference: from 200
    // to 100 at w = 0.25 gives 175.
    auto mix = [w](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * w)); };
    return {t, rgb(mix(redOf(a.color), redOf(b.color)), mix(greenOf(a.color), greenOf(b.color)),
                   mix(blueOf(a.color), blueOf(b.color))),
            mix(a.alpha, b.alpha)};
  }
  return stops.back();
}

// Enough steps that neighbouring bands differ by less than one 8-bit level over a shadow.
constexpr int kPathGradientSteps = 64;

}  // namespace

void DeviceContext::fillPathGradient(const Path& path, PointF centre,
                                     std::span<const GradientStop> stops) {
  if (stops.empty()) return;
  applyAntialias(true);
  // Inside the group the source operator makes each smaller path replace what lies beneath it, so
  // translucent steps do not add up. The finished group is then painted over the target once.
  // Popping it also restores the operator and fill rule set after the push.
  cairo_push_group(_cr);
  cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_fill_rule(_cr, CAIRO_FILL_RULE_WINDING);
  for (int k = 0; k < kPathGradientSteps; ++k) {
    // t ends at 63/64, so the scale 1 - t never reaches zero, which cairo rejects as a matrix that
    // cannot be inverted.
    const double t = double(k) / kPathGradientSteps;
    const GradientStop c = colourAt(stops, t);
    setColor(c.color, c.alpha);
    cairo_save(_cr);
    // Scales about `centre` rather than the origin: at t = 0.25 with the centre at x = 10, a point
    // at x = 50 moves to 10 + 40 * 0.75 = 40.
    cairo_translate(_cr, centre.x, centre.y);
    cairo_scale(_cr, 1 - t, 1 - t);
    cairo_translate(_cr, -centre.x, -centre.y);
    appendPath(_cr, path);
    cairo_restore(_cr);
    cairo_fill(_cr);
  }
  cairo_pop_group_to_source(_cr);
  cairo_paint(_cr);
}

void DeviceContext::blit(const Surface& source, const Rect& from, const Rect& to,
                         cairo_operator_t op, cairo_filter_t filter, double alpha) {
  if (from.empty() || to.empty()) return;
  cairo_save(_cr);
  applyAntialias(false);
  // The clip limits the paint below, which would otherwise cover everything the context may draw
  // on.
  cairo_rectangle(_cr, to.left, to.top, to.width(), to.height());
  cairo_clip(_cr);
  // Maps the corner of `from` onto the corner of `to`. With `from` spanning x 10 to 20 and `to`
  // spanning 100 to 140, the scale is 4 and source x 15 lands on 100 + (15 - 10) * 4 = 120.
  cairo_translate(_cr, to.left, to.top);
  cairo_scale(_cr, double(to.width()) / from.width(), double(to.height()) / from.height());
  cairo_set_source_surface(_cr, source.cairoSurface(), -from.left, -from.top);
  cairo_pattern_set_filter(cairo_get_source(_cr), filter);
  // Samples past the surface's edge repeat the edge pixel; otherwise a smooth stretch would fade
  // to transparent there.
  cairo_pattern_set_extend(cairo_get_source(_cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(_cr, op);
  cairo_paint_with_alpha(_cr, alpha);
  cairo_restore(_cr);
}

void DeviceContext::copyFrom(const Surface& source, const Rect& from, const Rect& to) {
  blit(source, from, to, CAIRO_OPERATOR_SOURCE, CAIRO_FILTER_NEAREST, 1.0);
}

void DeviceContext::blendFrom(const Surface& source, const Rect& from, const Rect& to,
                              std::uint8_t alpha) {
  blit(source, from, to, CAIRO_OPERATOR_OVER, CAIRO_FILTER_GOOD, channel(alpha));
}

void DeviceContext::transparentFrom(const Surface& source, const Rect& from, const Rect& to,
                                    std::uint32_t transparent) {
  // Pixels hold red in bits 16 to 23 and blue in the low byte, the reverse of a colour word:
  // 0x008000FF becomes the key 0x00FF0080.
  const std::uint32_t key = (std::uint32_t{redOf(transparent)} << 16) |
                            (std::uint32_t{greenOf(transparent)} << 8) | blueOf(transparent);
  Surface keyed(from.width(), from.height());
  {
    // The inner scope ends the temporary context, and with it the drawing, before the pixels are
    // read.
    DeviceContext copy(keyed);
    copy.copyFrom(source, from, {0, 0, from.width(), from.height()});
  }
  cairo_surface_t* s = keyed.cairoSurface();
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t{y} * cairo_image_surface_get_stride(s));
    for (int x = 0; x < keyed.width(); ++x) {
      // The alpha byte is left out of the comparison. A match becomes fully transparent, and other
      // pixels are forced opaque whatever alpha they had.
      row[x] = (row[x] & 0xFFFFFF) == key ? 0 : (row[x] | 0xFF000000u);
    }
  }
  // cairo must be told of pixels written directly, or it may go on using what it held before.
  cairo_surface_mark_dirty(s);
  // Nearest-pixel sampling keeps the key's edges hard, with no half-transparent fringe when
  // stretched.
  blit(keyed, {0, 0, from.width(), from.height()}, to, CAIRO_OPERATOR_OVER, CAIRO_FILTER_NEAREST, 1.0);
}

namespace {

// One line of text from the current point's baseline, underlined for such a font: a line
// a fifteenth of the em thick, as far below the baseline, and at least a device pixel.
void showLine(cairo_t* cr, double x, double baseline, const detail::TextLine& line, const Font& font,
              const detail::TextMetrics& metrics) {
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, line.utf8.c_str());
  if (!font.underline || line.width <= 0) return;
  double pixelX = 1, pixelY = 1;
  // Gives the size of one device pixel in logical units, 0.5 at scale 2. At scale 1 a line height
  // of 34 gives an underline 2 thick, while 8.5 would give 0.5 and is raised to 1.
  cairo_device_to_user_distance(cr, &pixelX, &pixelY);
  const double thickness = std::max(metrics.lineHeight / 17, std::abs(pixelY));
  cairo_rectangle(cr, x, baseline + thickness, line.width, thickness);
  cairo_fill(cr);
}

}  // namespace

void DeviceContext::textOut(PointF topLeft, const std::wstring& text, const Font& font,
                            std::uint32_t color) {
  const std::optional<detail::TextMetrics> metrics = detail::selectFont(_cr, font);
  if (!metrics) return;
  setColor(color, 255);
  // cairo places text by its baseline, so the ascent is added to the top edge.
  double y = topLeft.y + metrics->ascent;
  for (const detail::TextLine& line : detail::layoutLines(_cr, text, std::nullopt)) {
    showLine(_cr, topLeft.x, y, line, font, *metrics);
    y += metrics->lineHeight;
  }
}

void DeviceContext::drawText(const std::wstring& text, const Rect& rect, const Font& font,
                             std::uint32_t color, std::uint32_t format) {
  const std::optional<detail::TextMetrics> metrics = detail::selectFont(_cr, font);
  if (!metrics || rect.empty()) return;
  const bool singleLine = (format & DT_SINGLELINE) != 0;
  std::vector<detail::TextLine> lines;
  if (singleLine) {
    std::wstring flat = text;
    // Line breaks are dropped, not turned into spaces: "ab\ncd" is drawn as "abcd".
    std::erase_if(flat, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
    lines = detail::layoutLines(_cr, flat, std::nullopt);
  } else {
    lines = detail::layoutLines(_cr, text, (format & DT_WORDBREAK) ? std::optional<double>(rect.width())
                                                                   : std::nullopt);
  }
  double y = rect.top;
  // Vertical placement applies to single-line text alone, and the bottom flag wins if both are
  // set. A 16-unit line in a rectangle from 10 to 40 starts at 10 + (30 - 16) / 2 = 17.
  if (singleLine && (format & DT_VCENTER)) y = rect.top + (rect.height() - metrics->lineHeight) / 2;
  if (singleLine && (format & DT_BOTTOM)) y = rect.bottom - metrics->lineHeight;
  cairo_save(_cr);
  cairo_rectangle(_cr, rect.left, rect.top, rect.width(), rect.height());
  cairo_clip(_cr);
  setColor(color, 255);
  for (const detail::TextLine& line : lines) {
    double x = rect.left;
    // Lines are aligned one by one by their own widths, and centring wins over right alignment. A
    // line wider than the rectangle starts left of it and is cut by the clip.
    if (format & DT_CENTER) {
      x = rect.left + (rect.width() - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect.right - line.width;
    }
    showLine(_cr, x, y + metrics->ascent, line, font, *metrics);
    y += metrics->lineHeight;
  }
  cairo_restore(_cr);
}

Size DeviceContext::measureText(const std::wstring& text, const Font& font,
                                std::optional<int> wrapWidth) {
  const std::optional<detail::TextMetrics> metrics = detail::selectFont(_cr, font);
  if (!metrics) return {};
  double width = 0;
  const auto lines = detail::layoutLines(_cr, text, wrapWidth ? std::optional<double>(*wrapWidth)
                                                              : std::nullopt);
  for (const detail::TextLine& line : lines) width = std::max(width, line.width);
  // The total height is rounded, not each line: three lines of 15.4 give 46.2 and so 47.
  return {static_cast<int>(std::ceil(width)),
          static_cast<int>(std::ceil(metrics->lineHeight * lines.size()))};
}

double DeviceContext::textAdvance(std::wstring_view text, const Font& font) {
  // The font must be selected before lineAdvance, which measures with the context's current font.
  return detail::selectFont(_cr, font) ? detail::lineAdvance(_cr, text) : 0;
}

std::optional<FontMetrics> DeviceContext::fontMetrics(const Font& font) { return detail::selectFont(_cr, font); }

}  // namespace qv::platform
