// Copyright Quorvane. All rights reserved.
// The scroll bar's parts from its length, value and maximum, its arrow triangles, and what
// presses, repeats and drags do to the value.
#include <gtest/gtest.h>

#include "ui/scroll/scroll_bar.h"
#include "../values/values_fixture.h"

namespace qv::ui_test {
namespace {

// The first tests check the geometry functions with plain numbers and need no control. The fixture
// then drives a CScrollBar through press, repeat, drag and release, and reads the result from the
// value holder. Both halves depend on the same layout: the thumb moves with the value, so whether
// a point hits the thumb or the track depends on the start value as well as on the point. A press
// holds a part, repeats and drags act on that held part, and the release ends it.
struct LayoutCase {
  const char* what;
  CRect bar;
  bool horizontal;
  std::int32_t value, maximum;
  // Where there is a thumb, each part starts where the one before it ends, so a track part without
  // length still has a place, such as {293, 5, 293, 22}. Without room for a thumb the last three
  // are default rectangles.
  CRect firstArrow, secondArrow, trackBefore, thumb, trackAfter;
};

TEST(ScrollBarLayout, PartsFollowTheValueAndTheVisibleShare) {
  // Vertical bar 300 long: arrows 17, track 266; thumb = 266 x 300 / (300 + max).
  const LayoutCase cases[] = {
      {"maximum 1: the thumb is almost the whole track", {0, 0, 17, 300}, false, 0, 1,
       {0, 0, 17, 17}, {0, 283, 17, 300}, {0, 17, 17, 17}, {0, 17, 17, 282}, {0, 282, 17, 283}},
      // thumb 79; offset 350 x 187 / 700 = 93.5 -> 93
      {"half way", {0, 0, 17, 300}, false, 350, 700,
       {0, 0, 17, 17}, {0, 283, 17, 300}, {0, 17, 17, 110}, {0, 110, 17, 189}, {0, 189, 17, 283}},
      {"a long content keeps the thumb at 8", {0, 0, 17, 300}, false, 100000, 100000,
       {0, 0, 17, 17}, {0, 283, 17, 300}, {0, 17, 17, 275}, {0, 275, 17, 283}, {0, 283, 17, 283}},
      {"products beyond 32 bits", {0, 0, 17, 300}, false, 2000000000, 2000000000,
       {0, 0, 17, 17}, {0, 283, 17, 300}, {0, 17, 17, 275}, {0, 275, 17, 283}, {0, 283, 17, 283}},
      {"horizontal at its end", {10, 5, 310, 22}, true, 700, 700,
       {10, 5, 27, 22}, {293, 5, 310, 22}, {27, 5, 214, 22}, {214, 5, 293, 22}, {293, 5, 293, 22}},
      {"2 x 17 + 17 long: arrows only", {0, 0, 17, 51}, false, 5, 10,
       {0, 0, 17, 17}, {0, 34, 17, 51}, {}, {}, {}},
      {"20 long: two half-length arrows", {0, 0, 20, 17}, true, 0, 10,
       {0, 0, 10, 17}, {10, 0, 20, 17}, {}, {}, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ScrollBarParts p = LayoutScrollBar(c.bar, c.horizontal, c.value, c.maximum);
    EXPECT_EQ(p.firstArrow, c.firstArrow);
    EXPECT_EQ(p.secondArrow, c.secondArrow);
    EXPECT_EQ(p.trackBefore, c.trackBefore);
    EXPECT_EQ(p.thumb, c.thumb);
    EXPECT_EQ(p.trackAfter, c.trackAfter);
  }
}

TEST(ScrollBarLayout, ArrowTrianglesPointOutwards) {
  using Tri = std::array<CPoint, 3>;
  // The third argument picks the x axis and the fourth the direction of growing coordinates. The
  // first two points are the base and the last is the tip, here at x 10 to the right of the base
  // at 6.
  EXPECT_EQ(ArrowTriangle(17, 17, true, true), (Tri{CPoint{6, 4}, {6, 12}, {10, 8}}));
  EXPECT_EQ(ArrowTriangle(17, 17, true, false), (Tri{CPoint{10, 4}, {10, 12}, {6, 8}}));
  EXPECT_EQ(ArrowTriangle(17, 17, false, true), (Tri{CPoint{4, 6}, {12, 6}, {8, 10}}));
  EXPECT_EQ(ArrowTriangle(17, 17, false, false), (Tri{CPoint{4, 10}, {12, 10}, {8, 6}}));
  // Sides that are not square: the second call swaps width and height, and its points are the same
  // with x and y exchanged.
  EXPECT_EQ(ArrowTriangle(10, 12, true, true), (Tri{CPoint{3, 3}, {3, 8}, {6, 6}}));
  EXPECT_EQ(ArrowTriangle(12, 10, false, true), (Tri{CPoint{3, 3}, {8, 3}, {6, 6}}));
}

// A vertical bar 300 long over 0..700 with the given page, without an owner.
class ScrollBarTest : public testing::Test {
 protected:
  void SetUp() override { bar.SetRect({0, 0, 17, 300}); }
  // The page is written straight to the record, which the bar reaches through the holder, so one
  // bar serves every page size.
  void usePage(std::int32_t page, std::int32_t value) {
    record.step = page;
    holder.SetValue(value);
  }
  // The order of these members matters: holder takes the address of record and bar that of holder,
  // so each must be built after the one it points to.
  CValue record = makeRecord(0, 700, 0);
  CValueHolder holder{&record, kDisplayPlain};
  CScrollBar bar{nullptr, &holder, false};
};

TEST_F(ScrollBarTest, ArrowsMoveAQuarterPageAndTrackClicksAPage) {
  struct Case {
    const char* what;
    std::int32_t page, start;
    CPoint at;
    std::int32_t after;
  };
  // A quarter of page 3 is 0 in whole numbers, yet the arrow moves by 1, the smallest step. At
  // value 650 the thumb spans 190 to 269, so y 275 is on the track after it, and 650 + 100 is cut
  // to 700.
  const Case cases[] = {
      {"down arrow, page 3", 3, 100, {8, 290}, 101},
      {"up arrow, page 3", 3, 100, {8, 5}, 99},
      {"down arrow, page 100", 100, 100, {8, 290}, 125},
      {"up arrow, page 100", 100, 100, {8, 5}, 75},
      {"track after the thumb", 100, 0, {8, 200}, 100},
      {"track before the thumb", 100, 700, {8, 30}, 600},
      {"up arrow at 0 stays", 100, 0, {8, 5}, 0},
      {"down arrow at the maximum stays", 100, 700, {8, 290}, 700},
      {"track after near the end stops at the maximum", 100, 650, {8, 275}, 700},
      {"the thumb does not step", 100, 0, {8, 20}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    usePage(c.page, c.start);
    bar.OnLButtonDown(c.at);
    EXPECT_EQ(holder.GetValue(), c.after);
    // The bar counts as held after every press, also on the thumb or when a limit kept the value
    // still.
    EXPECT_TRUE(bar.IsHeld());
    bar.OnLButtonUp(c.at);
    EXPECT_FALSE(bar.IsHeld());
  }
}

TEST_F(ScrollBarTest, RepeatStepsTheHeldPartUntilReleased) {
  usePage(100, 0);
  bar.OnLButtonDown({8, 290});
  bar.OnRepeat();
  bar.OnRepeat();
  // The press itself steps once and each repeat adds another 25, so 3 x 25 = 75.
  EXPECT_EQ(holder.GetValue(), 75);
  bar.OnLButtonUp({8, 290});
  bar.OnRepeat();
  EXPECT_EQ(holder.GetValue(), 75);
}

TEST_F(ScrollBarTest, DraggingTheThumbKeepsTheGrabAndPinsAtTheEnds) {
  // Thumb 79 over a track of 266 starting at 17: room 187.
  struct Case {
    std::int32_t dragY;
    std::int32_t value;
  };
  const Case cases[] = {
      {113, 348},  // (113 - 3 - 17) x 700 / 187 = 348.1
      {1000, 700},
      {-50, 0},
      {20, 0},
  };
  // Value 0 puts the thumb's top at 17, which makes the grab distance of the press below 20 - 17 =
  // 3.
  usePage(100, 0);
  bar.OnLButtonDown({8, 20});  // 3 below the thumb's top
  // All drags belong to one press. The value comes from the pointer and the original grab, not
  // from the last value, so after being pinned at 700 the drag to 20 still gives (20 - 3 - 17) =
  // 0.
  for (const Case& c : cases) {
    bar.OnMouseDrag({8, c.dragY});
    EXPECT_EQ(holder.GetValue(), c.value) << "drag to " << c.dragY;
  }
  bar.OnLButtonUp({8, 20});
  bar.OnMouseDrag({8, 200});
  // Had the drag to 200 still counted after the release, the value would be about 673.
  EXPECT_EQ(holder.GetValue(), 0);
}

}  // namespace
}  // namespace qv::ui_test
