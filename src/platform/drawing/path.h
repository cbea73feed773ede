// Copyright Quorvane. All rights reserved.
// Shapes to fill or outline: figures of straight lines and cubic curves in logical
// units, and the linear gradients that can fill them.
#pragma once

#include <cstdint>
#include <vector>

namespace qv::platform {

struct PointF {
  double x = 0;
  double y = 0;
};

struct RectF {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

class Path {
 public:
  struct Segment {
    enum class Kind { move, line, curve, close };
    Kind kind;
    PointF a, b, c;  // line and move: a; curve: two control points a, b and the end c
  };

  Path& moveTo(PointF p);
  Path& lineTo(PointF p);
  Path& curveTo(PointF control1, PointF control2, PointF end);
  Path& close();
  // Closed figures.
  Path& addRect(const RectF& r);
  Path& addEllipse(const RectF& r);
  // Corners are quarter ellipses of the given diameter (clamped to the rectangle's size).
  Path& addRoundRect(const RectF& r, double diameter);

  const std::vector<Segment>& segments() const { return _segments; }

 private:
  std::vector<Segment> _segments;
};

enum class FillRule { winding, evenOdd };

struct GradientStop {
  double offset = 0;  // 0 at the start point, 1 at the end point
  std::uint32_t color = 0;
  std::uint8_t alpha = 255;
};

// Colour changes along the line from start to end; beyond them the end colours continue.
struct LinearGradient {
  PointF start;
  PointF end;
  std::vector<GradientStop> stops;
};

}  // namespace qv::platform
