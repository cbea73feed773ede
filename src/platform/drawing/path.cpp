// Copyright Quorvane. All rights reserved.
#include "platform/drawing/path.h"

#include <algorithm>

namespace qv::platform {

// A quarter circle as one cubic curve: control points this fraction of the radius out.
constexpr double kQuarterArc = 0.5522847498307936;

Path& Path::moveTo(PointF p) {
  _segments.push_back({Segment::Kind::move, p, {}, {}});
  return *this;
}

Path& Path::lineTo(PointF p) {
  _segments.push_back({Segment::Kind::line, p, {}, {}});
  return *this;
}

Path& Path::curveTo(PointF control1, PointF control2, PointF end) {
  _segments.push_back({Segment::Kind::curve, control1, control2, end});
  return *this;
}

Path& Path::close() {
  _segments.push_back({Segment::Kind::close, {}, {}, {}});
  return *this;
}

Path& Path::addRect(const RectF& r) {
  return moveTo({r.left, r.top}).lineTo({r.right, r.top}).lineTo({r.right, r.bottom})
      .lineTo({r.left, r.bottom}).close();
}

// Passing the longer side as the diameter makes each radius clamp to half its own side. A 40 by 20
// rectangle gives rx 20 and ry 10, so the straight edges shrink to nothing and four quarter arcs
// remain.
Path& Path::addEllipse(const RectF& r) { return addRoundRect(r, std::max(r.right - r.left, r.bottom - r.top)); }

Path& Path::addRoundRect(const RectF& r, double diameter) {
  // The radii are clamped separately: diameter 30 in a 100 by 20 rectangle gives rx 15 and ry 10.
  // std::clamp needs right >= left and bottom >= top.
  const double rx = std::clamp(diameter / 2, 0.0, (r.right - r.left) / 2);
  const double ry = std::clamp(diameter / 2, 0.0, (r.bottom - r.top) / 2);
  const double kx = rx * kQuarterArc;
  const double ky = ry * kQuarterArc;
  moveTo({r.left + rx, r.top}).lineTo({r.right - rx, r.top});
  // Both control points lie on the rectangle's edges, so the arc meets the straight lines without
  // a kink. Each piece starts where the last one ended.
  curveTo({r.right - rx + kx, r.top}, {r.right, r.top + ry - ky}, {r.right, r.top + ry});
  lineTo({r.right, r.bottom - ry});
  curveTo({r.right, r.bottom - ry + ky}, {r.right - rx + kx, r.bottom}, {r.right - rx, r.bottom});
  lineTo({r.left + rx, r.bottom});
  curveTo({r.left + rx - kx, r.bottom}, {r.left, r.bottom - ry + ky}, {r.left, r.bottom - ry});
  lineTo({r.left, r.top + ry});
  curveTo({r.left, r.top + ry - ky}, {r.left + rx - kx, r.top}, {r.left + rx, r.top});
  return close();
}

}  // namespace qv::platform
