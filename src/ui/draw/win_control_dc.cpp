// Copyright Quorvane. All rights reserved.
// The drawing device on the window system's device contexts.
#include "ui/draw/win_control_dc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing/color.h"
#include "platform/window/paint.h"
#include "ui/draw/dib_image.h"
#include "ui/draw/toolkit_variant.h"
#include "util/resources.h"

namespace {

using qv::platform::DeviceContext;
using qv::platform::GradientStop;
using qv::platform::LinearGradient;
using qv::platform::Path;
using qv::platform::PointF;
using qv::platform::Rect;
using qv::platform::RectF;
using qv::platform::Surface;

// The system's default 3D face colour (240, 240, 240); there is no user colour scheme here.
constexpr int kSystemFace = 240;
// Drop shadows lie this far below and right of their shape.
constexpr int kShadowOffset = 2;

Rect toRect(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }
RectF toRectF(const CRect& r) { return {double(r.left), double(r.top), double(r.right), double(r.bottom)}; }
PointF toPointF(CPoint p) { return {double(p.x), double(p.y)}; }

std::vector<PointF> toPointsF(std::span<const CPoint> points) {
  std::vector<PointF> out;
  out.reserve(points.size());
  for (CPoint p : points) out.push_back(toPointF(p));
  return out;
}

// A diameter of -1 is the rectangle's height.
int diameterFor(const CRect& rect, int diameter) { return diameter == -1 ? rect.Height() : diameter; }

// Four quarter arcs in d x d boxes at the corners, closed.
Path roundRectPath(const CRect& rect, int diameter) {
  // Resolving the diameter here lets callers pass -1 straight through.
  return Path().addRoundRect(toRectF(rect), diameterFor(rect, diameter));
}

// The figure of a shape type: the named corners are cubic quarter curves of radius half
// the height, the others square. Empty for a type without a figure.
Path shapePath(const CRect& r, int shape) {
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  // Integer division: a height of 21 gives a radius of 10.
  const int g = (B - T) / 2;
  // The control points lie halfway between a curve's end and the square corner, with the fraction
  // dropped: for L = 10 and g = 5, mL is 12.
  const auto mid = [](int a, int b) { return static_cast<int>(0.5f * float(a) + 0.5f * float(b)); };
  const int mL = mid(L + g, L), mR = mid(R - g, R), mT = mid(T + g, T), mB = mid(B - g, B);
  Path path;
  bool first = true;
  // Only the first point starts the figure. Later pieces are joined to the previous one by a
  // straight line, which is how the sides between two rounded corners come about without being
  // listed.
  const auto to = [&](PointF p) {
    first ? path.moveTo(p) : path.lineTo(p);
    first = false;
  };
  const auto curve = [&](PointF start, PointF c1, PointF c2, PointF end) {
    to(start);
    path.curveTo(c1, c2, end);
  };
  const auto line = [&](PointF a, PointF b) {
    to(a);
    path.lineTo(b);
  };
  const auto P = [](int x, int y) { return PointF{double(x), double(y)}; };
  // The four corner curves run the same way round: down the left side, along the bottom, up the
  // right side and back along the top. The cases below must list their pieces in that order, or
  // the joining lines would cross the figure.
  const auto topLeft = [&] { curve(P(L + g, T), P(mL, T), P(L, mT), P(L, T + g)); };
  const auto topRight = [&] { curve(P(R, T + g), P(R, mT), P(mR, T), P(R - g, T)); };
  const auto bottomLeft = [&] { curve(P(L, B - g), P(L, mB), P(mL, B), P(L + g, B)); };
  const auto bottomRight = [&] { curve(P(R - g, B), P(mR, B), P(R, mB), P(R, B - g)); };
  switch (shape) {
    case kShapeTopLeft: topLeft(); line(P(L, B), P(R, B)); line(P(R, B), P(R, T)); break;
    case kShapeTopRight: line(P(L, T), P(L, B)); line(P(L, B), P(R, B)); topRight(); break;
    case kShapeBottomLeft: bottomLeft(); line(P(R, B), P(R, T)); line(P(R, T), P(L, T)); break;
    case kShapeBottomRight: bottomRight(); line(P(R, T), P(L, T)); line(P(L, T), P(L, B)); break;
    case kShapeLeft: topLeft(); bottomLeft(); line(P(R, B), P(R, T)); break;
    case kShapeRight: bottomRight(); topRight(); line(P(L, T), P(L, B)); break;
    case kShapeAll: topLeft(); bottomLeft(); bottomRight(); topRight(); break;
    // The path still has no segments here; DrawShape and FillShape test for that and draw nothing.
    default: return path;
  }
  // Closing supplies the last side, for kShapeAll the top edge from (R - g, T) back to (L + g, T).
  return path.close();
}

// The corners of a linear gradient over the rectangle in the given mode.
LinearGradient gradientFor(const CRect& r, int mode) {
  // Only the end points are set here. The stops stay empty, and the caller must fill them in
  // before painting; a mode not named below runs from left to right.
  const double L = r.left, T = r.top, R = r.right, B = r.bottom;
  switch (mode) {
    case kGradientVertical: return {{L, T}, {L, B}, {}};
    case kGradientForwardDiagonal: return {{L, T}, {R, B}, {}};
    case kGradientBackwardDiagonal: return {{R, T}, {L, B}, {}};
    default: return {{L, T}, {R, T}, {}};
  }
}

// Keeps the high byte of a 16-bit channel: 0x8000 gives 0x80. Clamping comes first, so 70000 gives
// 255 and a negative value 0.
std::uint8_t channel16(std::int32_t value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, 0xFFFF) >> 8);
}

}  // namespace

// Starts from a regular font of height -12 and replaces it for the kinds listed, so an unknown
// kind still gets a usable font. With `scaled`, a height of -11 at a factor of 1.25 is -13.75 and
// becomes -13. The drawing and measuring methods here ask for the unscaled font, since
// ApplyDpiTransform puts the factor on the device context and it would otherwise count twice.
qv::platform::Font GetToolkitFont(int kind, bool scaled) {
  // The installer's dialogs ask for another face and a larger large font; the face is only
  // a request: the platform draws its pinned font for either.
  const bool installer = qv::ui::installerVariant();
  qv::platform::Font font{installer ? L"Segoe UI" : L"Trebuchet MS", -12, 400};
  const int large = installer ? -16 : -14;
  switch (kind) {
    case 3: font = {font.face, -12, 700}; break;
    case 4: font = {font.face, large, 400}; break;
    case 6: font = {font.face, large, 700}; break;
    case 7: font = {font.face, -11, 400}; break;
    case 9: font = {font.face, -11, 700}; break;
    default: break;
  }
  // The scaled set is the dialogs' font table's: the height times the factor, the
  // fraction dropped toward zero (not rounded like coordinates).
  if (scaled) font.height = static_cast<int>(font.height * DpiScaleY);
  return font;
}

// Centres a w x h image in the rectangle at its own size if that leaves at least `margin` on both
// axes. Otherwise the axis with the smaller gap is shrunk to fit between its margins and the other
// follows in proportion. The result is in the same coordinates as `rect`.
std::optional<CRect> PlaceImage(const CRect& rect, int w, int h, int margin) {
  // The sizes are divisors below, so zero must not get past this point.
  if (w <= 0 || h <= 0) return std::nullopt;
  const int W = rect.Width(), H = rect.Height();
  int mx = (W - w) / 2, my = (H - h) / 2;
  if (mx < margin || my < margin) {
    // For a 64 x 64 image in a 100 x 40 rectangle with margin 4, mx is 18 and my is -12, so the
    // height decides: the image becomes 32 x 32, placed 34 from the left and 4 from the top.
    if (mx < my) {
      const int scaledW = W - 2 * margin;
      h = h * scaledW / w;
      w = scaledW;
      my = (H - h) / 2;
      mx = margin;
    } else {
      const int scaledH = H - 2 * margin;
      w = w * scaledH / h;
      h = scaledH;
      my = margin;
      mx = (W - w) / 2;
    }
  }
  // Margins that use up the rectangle, or a very thin image whose short side scales to 0, leave
  // nothing to draw.
  if (w <= 0 || h <= 0) return std::nullopt;
  return CRect{rect.left + mx, rect.top + my, rect.left + mx + w, rect.top + my + h};
}

// `_dc` is the current target rather than a fixed one: BeginDoubleBuffer and BeginBitmapTarget
// point it elsewhere and their End methods put it back. Drawing methods must go through it each
// time. The context passed in has to outlive this object.
WinControlDC::WinControlDC(ControlDrawOwner* owner, DeviceContext* dc) : ControlDraw(owner), _dc(dc) {}

WinControlDC::~WinControlDC() = default;

ColorWord WinControlDC::GetSystemFaceShade() {
  // Two thirds of the face colour: 2 * 240 / 3 = 160, repeated in the three channels as 0xA0A0A0.
  const auto c = static_cast<ColorWord>(2 * kSystemFace / 3);
  return c | (c << 8) | (c << 16);
}

// Channels beyond full scale (a brightness above 100) saturate instead of wrapping round.
ColorWord WinControlDC::MakeColor(std::int32_t r16, std::int32_t g16, std::int32_t b16) {
  return qv::platform::rgb(channel16(r16), channel16(g16), channel16(b16));
}

void WinControlDC::DrawLine(CPoint a, CPoint b, ColorWord color) {
  _dc->drawLine(toPointF(a), toPointF(b), color);
}

void WinControlDC::DrawLineSmooth(CPoint a, CPoint b, ColorWord color) { DrawLine(a, b, color); }

void WinControlDC::DrawRect(const CRect& r, ColorWord color) {
  // Right and bottom are exclusive, so the outline runs on the last column and row inside: a
  // rectangle from 0 to 10 is stroked from 0 to 9.
  const double L = r.left, T = r.top, R = r.right - 1, B = r.bottom - 1;
  _dc->strokePath(Path().moveTo({L, T}).lineTo({R, T}).lineTo({R, B}).lineTo({L, B}).close(), color);
}

void WinControlDC::DrawRoundRectF(const CRectF& rect, ColorWord color, float diameter) {
  // Truncation keeps -1 intact, so the float variant can also ask for the height as the diameter.
  DrawRoundRect(rect.Truncated(), color, static_cast<int>(diameter));
}

void WinControlDC::DrawRoundRect(const CRect& rect, ColorWord color, int diameter) {
  _dc->strokePath(roundRectPath(rect, diameter), color);
}

void WinControlDC::DrawShapeF(const CRectF& rect, ColorWord color, float diameter, int shape) {
  DrawShape(rect.Truncated(), color, static_cast<int>(diameter), shape);
}

void WinControlDC::DrawShape(const CRect& rect, ColorWord color, int diameter, int shape) {
  // Only this type uses `diameter`; the other shapes take their radius from the height. FillShape
  // differs, as it fills a square-cornered rectangle for the same type.
  if (shape == kShapeRect) {
    DrawRoundRect(rect, color, diameter);
    return;
  }
  const Path path = shapePath(rect, shape);
  if (!path.segments().empty()) _dc->strokePath(path, color);
}

void WinControlDC::DrawDottedRect(const CRect& r, ColorWord color) {
  const PointF corners[] = {{double(r.left), double(r.top)},
                            {double(r.right - 1), double(r.top)},
                            {double(r.right - 1), double(r.bottom - 1)},
                            {double(r.left), double(r.bottom - 1)}};
  // Antialiasing counts as on between calls: methods that switch it off set it back to true, not
  // to a remembered value.
  _dc->setAntialias(false);
  // The modulo joins the fourth corner to the first again.
  for (int i = 0; i < 4; ++i)
    _dc->drawLine(corners[i], corners[(i + 1) % 4], color, qv::platform::LineStyle::dotted);
  _dc->setAntialias(true);
}

void WinControlDC::DrawDottedRectAlt(const CRect& rect, ColorWord color) { DrawDottedRect(rect, color); }

void WinControlDC::FillRectAlpha(const CRect& rect, ColorWord color, std::uint8_t alpha) {
  _dc->fillRect(toRect(rect), color, alpha);
}

void WinControlDC::FillRect(const CRect& rect, ColorWord color) { _dc->fillRect(toRect(rect), color); }

void WinControlDC::FillRoundRectF(const CRectF& rect, ColorWord color, float diameter, bool shaded) {
  FillRoundRect(rect.Truncated(), color, static_cast<int>(diameter), shaded);
}

// A soft drop shadow: the shape moved down and right, transparent white on its outline
// turning to opaque black two fifths of the way to its centre.
void WinControlDC::FillShaded(const Path& path, const CRect& box) {
  static constexpr GradientStop kShadow[] = {{0.0, 0xFFFFFF, 0}, {0.4, 0, 255}, {1.0, 0, 255}};
  _dc->fillPathGradient(path, {(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0}, kShadow);
}

void WinControlDC::FillRoundRect(const CRect& rect, ColorWord color, int diameter, bool shaded) {
  // The shadow has to be painted before the shape, which then covers all of it but the part
  // sticking out below and to the right.
  if (shaded) {
    CRect moved = rect;
    moved.Offset({kShadowOffset, kShadowOffset});
    FillShaded(roundRectPath(moved, diameterFor(rect, diameter)), moved);
  }
  _dc->fillPath(roundRectPath(rect, diameter), color);
}

void WinControlDC::FillShapeF(const CRectF& rect, ColorWord color, int shape) {
  FillShape(rect.Truncated(), color, shape);
}

void WinControlDC::FillShape(const CRect& rect, ColorWord color, int shape) {
  if (shape == kShapeRect) {
    FillRect(rect, color);
    return;
  }
  const Path path = shapePath(rect, shape);
  if (!path.segments().empty()) _dc->fillPath(path, color);
}

void WinControlDC::DrawEllipse(const CRect& rect, ColorWord color) {
  _dc->strokePath(Path().addEllipse(toRectF(rect)), color);
}

void WinControlDC::FillEllipse(const CRect& rect, ColorWord color, bool shaded, bool outside) {
  if (outside) {
    // The ellipse lies inside the rectangle, so under the even-odd rule its interior is crossed
    // twice and left out. Just the four corner areas are filled, and `shaded` has no effect.
    _dc->fillPath(Path().addRect(toRectF(rect)).addEllipse(toRectF(rect)), color, 255,
                  qv::platform::FillRule::evenOdd);
    return;
  }
  if (shaded) {
    CRect moved = rect;
    moved.Offset({kShadowOffset, kShadowOffset});
    FillShaded(Path().addEllipse(toRectF(moved)), moved);
  }
  _dc->fillPath(Path().addEllipse(toRectF(rect)), color);
}

// A "PNG" resource first, else a bitmap resource; nothing when the module has neither.
void WinControlDC::DrawImage(const CRect& rect, int id, int margin) {
  const int mapped = MapImageId(id);
  if (!DrawPngResource(rect, mapped, margin)) DrawBitmapResource(rect, mapped, margin);
}

bool WinControlDC::DrawPngResource(const CRect& rect, int id, int margin) {
  const std::optional<Surface> image = Surface::decodePng(qv::util::LoadModuleResource({id, {}, L"PNG"}));
  if (!image) return false;
  const std::optional<CRect> to = PlaceImage(rect, image->width(), image->height(), margin);
  // An image without room also reports false, so DrawImage goes on to try the bitmap with the same
  // id.
  if (!to) return false;
  _dc->blendFrom(*image, {0, 0, image->width(), image->height()}, toRect(*to));
  return true;
}

// Bitmaps with alpha blend by it; others treat black as transparent.
void WinControlDC::DrawBitmapResource(const CRect& rect, int id, int margin) {
  const std::optional<DibImage> image = DecodeDib(qv::util::LoadModuleResource({id, {}, L"BITMAP"}));
  if (!image) return;
  const Surface& pixels = image->pixels;
  const std::optional<CRect> to = PlaceImage(rect, pixels.width(), pixels.height(), margin);
  if (!to) return;
  const Rect from{0, 0, pixels.width(), pixels.height()};
  // DecodeDib sets this for 32-bit bitmaps, whose colours it has already multiplied by their
  // alpha.
  if (image->hasAlpha) {
    _dc->blendFrom(pixels, from, toRect(*to));
  } else {
    _dc->transparentFrom(pixels, from, toRect(*to), 0);
  }
}

void WinControlDC::FillPolygon(std::span<const CPoint> points, ColorWord color) {
  const std::vector<PointF> p = toPointsF(points);
  _dc->setAntialias(false);
  _dc->fillPolygon(p, color);
  // The outline in the same colour adds the boundary to the filled area. It needs a copy that
  // repeats the first point to close the ring, and an empty list has no first point to repeat.
  if (!p.empty()) {
    std::vector<PointF> closed = p;
    closed.push_back(p.front());
    _dc->drawPolyline(closed, color);
  }
  _dc->setAntialias(true);
}

void WinControlDC::DrawPolylineGdi(std::span<const CPoint> points, ColorWord color) {
  // Draws the points in one call without antialiasing, whereas DrawPolyline goes segment by
  // segment through DrawLineSmooth.
  _dc->setAntialias(false);
  _dc->drawPolyline(toPointsF(points), color);
  _dc->setAntialias(true);
}

// A cardinal spline of tension 0.5 through the points, as cubic curves.
void WinControlDC::DrawCurve(std::span<const CPoint> points, ColorWord color) {
  // Two points give one straight line; one point or none draws nothing. The code below can
  // therefore rely on p[0] and on n - 1.
  if (points.size() < 3) {
    DrawPolyline(points, color);
    return;
  }
  constexpr double kTension = 0.5;
  const std::vector<PointF> p = toPointsF(points);
  const std::size_t n = p.size();
  Path path;
  path.moveTo(p[0]);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // At either end there is no neighbour, so the end point stands in for it.
    const PointF& before = p[i == 0 ? 0 : i - 1];
    const PointF& after = p[std::min(i + 2, n - 1)];
    // Each control point lies a third of the tangent away from its end of the segment, the tangent
    // being half the distance between that point's two neighbours. For (0,0), (30,30), (60,0) the
    // first segment gets c1 = (5,5) and c2 = (20,30). Neighbouring segments share the tangent at
    // their common point, which keeps the curve smooth there.
    const PointF c1{p[i].x + kTension * (p[i + 1].x - before.x) / 3, p[i].y + kTension * (p[i + 1].y - before.y) / 3};
    const PointF c2{p[i + 1].x - kTension * (after.x - p[i].x) / 3, p[i + 1].y - kTension * (after.y - p[i].y) / 3};
    path.curveTo(c1, c2, p[i + 1]);
  }
  _dc->strokePath(path, color);
}

void WinControlDC::DrawPolyline(std::span<const CPoint> points, ColorWord color) {
  for (std::size_t i = 1; i < points.size(); ++i) DrawLineSmooth(points[i - 1], points[i], color);
}

// The first colour sits at the top (vertical) or at the right (horizontal): the corner
// the first gradient vertex is placed at.
void WinControlDC::GradientFillRect(const CRect& rect, ColorWord color1, ColorWord color2, bool vertical) {
  if (vertical) {
    _dc->gradientFillRect(toRect(rect), color1, color2, true);
  } else {
    // Swapped, because the call takes the left colour first.
    _dc->gradientFillRect(toRect(rect), color2, color1, false);
  }
}

void WinControlDC::FillRoundRectBlend(const CRect& rect, ColorWord color1, ColorWord color2,
                                      ColorWord color3, int mode, int diameter) {
  LinearGradient gradient = gradientFor(rect, mode);
  // The second colour is reached halfway along the line that gradientFor laid out.
  gradient.stops = {{0.0, color1}, {0.5, color2}, {1.0, color3}};
  _dc->fillPath(roundRectPath(rect, diameter), gradient);
}

void WinControlDC::FillRoundRectGradient(const CRect& rect, ColorWord color1, ColorWord color2, int mode,
                                         int diameter) {
  // Here the first colour sits at the start of the line, so a horizontal mode puts it at the left,
  // opposite to GradientFillRect.
  LinearGradient gradient = gradientFor(rect, mode);
  gradient.stops = {{0.0, color1}, {1.0, color2}};
  _dc->fillPath(roundRectPath(rect, diameter), gradient);
}

// The rectangle with nine round holes: a large circle in the middle and eight small ones,
// three on each side of it and one above and one below, each hole outlined.
void WinControlDC::FillMaskShape(const CRect& r, ColorWord color) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // `u` is the pitch of the small holes, limited by a quarter of the height or an eighth of the
  // width, whichever is smaller. `d` is their diameter and also the radius of the large hole,
  // which leaves gaps of 5. A 400 x 200 rectangle at the origin gives u = 50 and d = 45: small
  // holes start at 5, 55 and 105, the large one spans 155 to 245, and the rest start at 250, 300
  // and 350.
  const int u = (r.bottom - r.top) / 4 - 5 < (r.right - r.left) / 8 - 5 ? (r.bottom - r.top) / 4
                                                                         : (r.right - r.left) / 8;
  const int d = u - 5;
  std::vector<RectF> holes{{double(cx - d), double(cy - d), double(cx + d), double(cy + d)}};
  const auto small = [&](int left, int top) {
    holes.push_back({double(left), double(top), double(left + d), double(top + d)});
  };
  for (int left : {cx - d - u, cx - d - 2 * u, cx - d - 3 * u, cx + u, cx + 2 * u, cx + 3 * u})
    small(left, cy - d / 2);
  // In the same example these two start at 5 and 150 from the top, again 5 away from the large
  // hole and from the edges.
  small(cx - d / 2, cy - d - u);
  small(cx - d / 2, cy + u);
  // Rectangle and holes form one path, so the even-odd rule leaves the holes unpainted and
  // whatever is behind them stays visible. This depends on the holes not overlapping, since a
  // doubly covered spot would be filled again.
  Path region;
  region.addRect(toRectF(r));
  for (const RectF& hole : holes) region.addEllipse(hole);
  _dc->fillPath(region, color, 255, qv::platform::FillRule::evenOdd);
  // The outlines come after the fill and use the checked face colour, not `color`.
  const ColorWord outline = GetCheckedFaceColor();
  for (const RectF& hole : holes) _dc->strokePath(Path().addEllipse(hole), outline);
}

void WinControlDC::DrawTextInRect(const std::wstring& text, int fontKind, const CRect& rect, ColorWord color,
                                  int alignment, bool /*enabled*/, ColorWord /*second*/, bool multiLine) {
  using namespace qv::platform;
  // DT_NOPREFIX keeps an ampersand in the text as a plain character instead of an underline mark.
  std::uint32_t format = DT_VCENTER | DT_NOPREFIX | (multiLine ? DT_WORDBREAK : DT_SINGLELINE);
  // Any alignment other than centre or left ends up at the right.
  if (alignment == kAlignCenter) format |= DT_CENTER;
  else if (alignment != kAlignLeft) format |= DT_RIGHT;
  _dc->drawText(text, toRect(rect), GetToolkitFont(fontKind, false), color, format);
}

// This platform has no monitor colour profiles: the rows are sRGB and drawn as they are.
void WinControlDC::DrawBitsColorManaged(const std::uint8_t* rows, int width, int height, CPoint position,
                                        std::span<const std::uint8_t> /*profile*/) {
  if (!rows || width <= 0 || height <= 0) return;
  // Rows are padded to a multiple of 4 bytes, as in a bitmap: a width of 5 takes 15 bytes, rounded
  // up to 16. The positive stride means that the first row given is the top one.
  const int stride = (3 * width + 3) & ~3;
  const Surface bits = Surface::fromBgr24(rows, width, height, stride);
  _dc->copyFrom(bits, {0, 0, width, height}, {position.x, position.y, position.x + width, position.y + height});
}

void WinControlDC::BeginDoubleBuffer() {
  // Calls may nest. Only the outermost one sets up the buffer, and each needs its own
  // EndDoubleBuffer, even when no buffer was made for lack of an owner.
  if (_bufferDepth++ != 0) return;
  ControlDrawOwner* owner = GetOwner();
  if (!owner) return;  // nothing tells the buffer's size: draw straight to the window
  const CRect& r = owner->GetRectRef();
  // The buffer is sized in device pixels: an 80 x 20 control at a factor of 1.5 gets 120 x 30.
  _buffer = std::make_unique<Surface>(LogicalToDeviceX(r.Width()), LogicalToDeviceY(r.Height()));
  _bufferDc = std::make_unique<DeviceContext>(*_buffer);
  // With the window's scale copied over, drawing code keeps using logical units and need not know
  // which target is active.
  _bufferDc->setScale(_dc->scaleX(), _dc->scaleY());
  // Besides remembering the window's context, a non-null `_auxiliary` tells EndDoubleBuffer that
  // there is a buffer to copy.
  _auxiliary = _dc;
  _dc = _bufferDc.get();
}

// The buffer holds device pixels, so the copy bypasses the window's world transform.
void WinControlDC::EndDoubleBuffer() {
  // The depth test ignores an End without a Begin, and an inner End only counts down.
  if (_bufferDepth > 0 && --_bufferDepth == 0 && _auxiliary) {
    _dc = _auxiliary;
    _auxiliary = nullptr;
    const double sx = _dc->scaleX(), sy = _dc->scaleY();
    const Rect all{0, 0, _buffer->width(), _buffer->height()};
    // At a scale of 1 the pixels go across one to one; left in place, the scale would enlarge them
    // a second time. The saved factors are put back right after.
    _dc->setScale(1, 1);
    _dc->copyFrom(*_buffer, all, all);
    _dc->setScale(sx, sy);
    // The context draws into the surface, so it has to go first.
    _bufferDc.reset();
    _buffer.reset();
  }
  // Runs on every call, nested ones included, so a clip set earlier does not survive an End.
  _dc->setClipRect(std::nullopt);
}

void WinControlDC::SetClipRect(const CRect& r) {
  // Drawing coordinates are scaled by the context, but the clip is handed over in device pixels
  // and so is converted here. A left edge of 5 at a factor of 1.25 becomes 6.
  _dc->setClipRect(Rect{LogicalToDeviceX(r.left), LogicalToDeviceY(r.top), LogicalToDeviceX(r.right),
                        LogicalToDeviceY(r.bottom)});
}

std::unique_ptr<Surface> WinControlDC::CreateDib(const CRect& rect) {
  // No factor is applied: the surface has one pixel per unit of the rectangle.
  return std::make_unique<Surface>(rect.Width(), rect.Height());
}

void WinControlDC::BeginBitmapTarget(Surface& bitmap) {
  // Only the address is kept, so the caller's bitmap must live until EndBitmapTarget. There is one
  // slot for the saved context, so these calls must not nest. Inside a double buffer the saved
  // context is the buffer's, and the result lands there.
  _targetBitmap = &bitmap;
  _targetDc = std::make_unique<DeviceContext>(bitmap);
  _savedDc = _dc;
  _dc = _targetDc.get();
}

void WinControlDC::EndBitmapTarget(const CRect& source, const CRectF& destination) {
  // Without a matching Begin there is no saved context to return to.
  if (!_targetBitmap) return;
  const auto round = [](float v) { return static_cast<int>(std::floor(v + 0.5f)); };
  _dc = _savedDc;
  // Drawing into the bitmap ends before it is read as the source of the copy.
  _targetDc.reset();
  const int w = round(destination.right) - round(destination.left);
  const int h = round(destination.bottom) - round(destination.top);
  Rect to{round(destination.left), round(destination.top), round(destination.right), round(destination.bottom)};
  // When the rounded size equals the source, the copy is unscaled and its corner is truncated
  // instead of rounded. For a source 20 wide and a destination from 10.6 to 30.6, the rounded
  // edges 11 and 31 give the width 20, and the copy goes to 10 through 30.
  if (w == source.Width() && h == source.Height()) {
    const int left = static_cast<int>(destination.left), top = static_cast<int>(destination.top);
    to = {left, top, left + w, top + h};
  }
  _dc->copyFrom(*_targetBitmap, toRect(source), to);
  _targetBitmap = nullptr;
  _savedDc = nullptr;
}

// `width` works both ways: with `wrap` it comes in as the line limit, otherwise its value is
// ignored. Both sizes are overwritten with the result.
void WinControlDC::MeasureText(const std::wstring& text, int fontKind, int& width, int& height, bool wrap) {
  const qv::platform::Size size =
      _dc->measureText(text, GetToolkitFont(fontKind, false), wrap ? std::optional<int>(width) : std::nullopt);
  width = size.width;
  height = size.height;
}

void WinControlDC::ControlMeasureText(ControlDrawOwner& control, const std::wstring& text, int fontKind,
                                      int& width, int& height, bool wrap) {
  const std::unique_ptr<DeviceContext> windowDc = qv::platform::windowDeviceContext(control.GetWindowHandle());
  // The caller's width and height stay as they were, so they should hold usable values beforehand.
  if (!windowDc) return;
  // A temporary device without an owner is enough for measuring. It needs the DPI scale before the
  // call, so that the text is measured under the same scale as it is drawn.
  WinControlDC device(nullptr, windowDc.get());
  device.ApplyDpiTransform();
  device.MeasureText(text, fontKind, width, height, wrap);
}

void WinControlDC::ApplyDpiTransform() {
  _dc->setScale(DpiScaleX, DpiScaleY);
  // While double buffering, `_dc` is the buffer and `_auxiliary` the window. Both must carry the
  // same scale, because EndDoubleBuffer reads the window's and restores it after the copy.
  if (_auxiliary) _auxiliary->setScale(DpiScaleX, DpiScaleY);
}
