// Copyright Quorvane. All rights reserved.
// The toolkit's plain geometry: points and rectangles in logical units of 1/96 inch,
// relative to a dialog's client area, and the process-wide factors that turn logical
// units into device pixels.
#pragma once

#include <algorithm>
#include <cstdint>

struct CPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  void Copy(const CPoint& other) { *this = other; }
  friend bool operator==(const CPoint&, const CPoint&) = default;
};

// Right and bottom are exclusive for hit tests. The in-place operations do no emptiness
// checks: callers rely on them being plain coordinate arithmetic.
struct CRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  void Set(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { *this = {l, t, r, b}; }
  std::int32_t Width() const { return right - left; }
  std::int32_t Height() const { return bottom - top; }
  // (width, height).
  CPoint Size() const { return {Width(), Height()}; }
  CPoint TopLeft() const { return {left, top}; }
  CPoint TopRight() const { return {right, top}; }
  CPoint BottomLeft() const { return {left, bottom}; }
  CPoint BottomRight() const { return {right, bottom}; }

  // Adds the point to both corners, or subtracts it when `add` is false.
  void Offset(const CPoint& p, bool add = true) {
    const std::int32_t sign = add ? 1 : -1;
    left += sign * p.x;
    right += sign * p.x;
    top += sign * p.y;
    bottom += sign * p.y;
  }
  void Inflate(std::int32_t n) { *this = {left - n, top - n, right + n, bottom + n}; }
  // Grows right and bottom by a size.
  void Extend(const CPoint& size) {
    right += size.x;
    bottom += size.y;
  }
  void Intersect(const CRect& o) {
    *this = {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
             std::min(bottom, o.bottom)};
  }
  void Union(const CRect& o) {
    *this = {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
             std::max(bottom, o.bottom)};
  }
  bool Contains(const CRect& o) const {
    return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
  }
  bool ContainsPoint(const CPoint& p) const {
    return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
  }
  // Touching edges count as intersecting.
  bool Intersects(const CRect& o) const {
    return std::min(right, o.right) >= std::max(left, o.left) &&
           std::min(bottom, o.bottom) >= std::max(top, o.top);
  }
  friend bool operator==(const CRect&, const CRect&) = default;
};

// A rectangle of floats for the float variants of the drawing operations; they truncate
// it to a CRect.
struct CRectF {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  CRect Truncated() const {
    return {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
            static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
  }
};

// Logical pixels per inch of the screen divided by 96, set when a modal dialog starts.
// Logical units times the factor give device pixels (plus 0.5, fraction dropped).
inline double DpiScaleX = 1.0;
inline double DpiScaleY = 1.0;

inline std::int32_t LogicalToDeviceX(std::int32_t x) {
  return static_cast<std::int32_t>(x * DpiScaleX + 0.5);
}
inline std::int32_t LogicalToDeviceY(std::int32_t y) {
  return static_cast<std::int32_t>(y * DpiScaleY + 0.5);
}
