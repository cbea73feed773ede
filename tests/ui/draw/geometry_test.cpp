// Copyright Quorvane. All rights reserved.
// The toolkit's rectangles: edges, containment and overlap as hit tests and layout use them.
#include "ui/draw/geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(GeometryTest, RectangleArithmetic) {
  // Each step changes the same rectangle, so an early failure carries into the later expectations.
  CRect r{10, 20, 110, 60};
  EXPECT_EQ(r.Size(), (CPoint{100, 40}));
  EXPECT_EQ(r.BottomRight(), (CPoint{110, 60}));
  r.Offset({5, 7});
  EXPECT_EQ(r, (CRect{15, 27, 115, 67}));
  // With false the offset is subtracted, which undoes the step before.
  r.Offset({5, 7}, false);
  EXPECT_EQ(r, (CRect{10, 20, 110, 60}));
  r.Inflate(2);
  EXPECT_EQ(r, (CRect{8, 18, 112, 62}));
  // Extend moves only the right and bottom edges: 112 + 3 = 115 and 62 + 4 = 66.
  r.Extend({3, 4});
  EXPECT_EQ(r, (CRect{8, 18, 115, 66}));
  CRect i{0, 0, 50, 50};
  i.Intersect({40, 60, 90, 100});  // no emptiness check: bottom stays above top
  EXPECT_EQ(i, (CRect{40, 60, 50, 50}));
  CRect u{0, 0, 10, 10};
  // The union spans the gap between x = 10 and x = 20, which neither rectangle covers.
  u.Union({20, -5, 30, 5});
  EXPECT_EQ(u, (CRect{0, -5, 30, 10}));
}

TEST(GeometryTest, HitTestsAndOverlap) {
  const CRect r{0, 0, 10, 10};
  struct Point {
    CPoint p;
    bool inside;
  };
  // Left and top edges belong to the rectangle, right and bottom do not: 9 is inside, 10 is
  // outside.
  for (const Point& c : {Point{{0, 0}, true}, Point{{9, 9}, true}, Point{{10, 5}, false}, Point{{5, 10}, false},
                         Point{{-1, 5}, false}})
    EXPECT_EQ(r.ContainsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  struct Other {
    CRect o;
    bool contains, intersects;
  };
  for (const Other& c : {Other{{2, 2, 8, 8}, true, true}, Other{{0, 0, 10, 10}, true, true},
                         Other{{10, 0, 20, 10}, false, true},  // touching edges count
                         Other{{11, 0, 20, 10}, false, false}, Other{{5, 5, 15, 15}, false, true}}) {
    EXPECT_EQ(r.Contains(c.o), c.contains) << c.o.left << "," << c.o.top;
    EXPECT_EQ(r.Intersects(c.o), c.intersects) << c.o.left << "," << c.o.top;
  }
}

TEST(GeometryTest, LogicalUnitsToDevicePixelsRoundHalfUp) {
  // The scales are globals, so they are put back to 1.0 at the end; otherwise later tests in this
  // process would convert at 1.5.
  DpiScaleX = DpiScaleY = 1.5;
  EXPECT_EQ(LogicalToDeviceX(10), 15);
  // This input tells half-up from half-to-even rounding, which would give 16.
  EXPECT_EQ(LogicalToDeviceX(11), 17);  // 16.5 rounds up
  EXPECT_EQ(LogicalToDeviceY(45), 68);  // 67.5 rounds up
  DpiScaleX = DpiScaleY = 1.0;
}

}  // namespace
