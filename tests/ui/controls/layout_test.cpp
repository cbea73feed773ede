// Copyright Quorvane. All rights reserved.
// Container layout: every layout type and alignment code, margins, held and skipped
// children, measuring. Expected rectangles are worked by hand from the layout rules.
#include <gtest/gtest.h>

#include <vector>

#include "ui/controls/generic_container.h"

namespace {

// Size, alignment and margins of one child. The cases fill it by position, so the field order
// matters. Alignment codes are 0 fill, 1 start, 2 end, 3 centre, 4 fill inside the side margins,
// and 99 leave alone.
struct ChildSpec {
  int width = 0;
  int height = 0;
  int hAlign = 0;
  int vAlign = 0;
  int margin = 0;
  int leftMargin = 0;
  int topMargin = 0;
  int rightMargin = 0;
  int bottomMargin = 0;
};

// One row of the table: the arguments for Layout, the children to build, and the rectangle each
// should end with.
struct LayoutCase {
  const char* name;
  int type;
  int spacing;
  bool reverse;
  CRect area;
  std::vector<ChildSpec> children;
  std::vector<CRect> expected;  // per child, in child order
};

// A start value that no case expects from a placement, so a child that still has it was not moved.
const CRect kUnplaced{-1, -1, -1, -1};

// Builds the children in order, which is also their stacking order, and runs one layout. The
// container owns the children it is given.
void layOut(const LayoutCase& c, CGenericContainer& container) {
  for (const ChildSpec& s : c.children) {
    CGenericControl* child = container.Add(new CGenericControl(&container, L""));
    child->SetWidth(s.width);
    child->SetHeight(s.height);
    child->SetHorizontalAlignment(s.hAlign);
    child->SetVerticalAlignment(s.vAlign);
    child->SetMargin(s.margin);
    child->SetLeftMargin(s.leftMargin);
    child->SetTopMargin(s.topMargin);
    child->SetRightMargin(s.rightMargin);
    child->SetBottomMargin(s.bottomMargin);
    child->SetRect(kUnplaced);
  }
  // The null fourth argument means no measuring, so the children are really placed; the empty list
  // after it skips nobody.
  container.Layout(&c.area, c.type, c.spacing, nullptr, {}, c.reverse);
}

// The common margin applies to fill, start, end and fill inside; the side margins apply to all of
// these but plain fill. With width 40, margin 2, left 3 and right 4 in 100 units, fill gives 2 to
// 98, start 5 to 45, end 54 to 94 and fill inside 5 to 94. Centre ignores margins and gives 30 to
// 70.
TEST(ContainerLayoutTest, PlacesChildrenByTypeAndAlignment) {
  const CRect area{0, 0, 100, 200};
  // Stacks towards the bottom or right keep child order and are packed against the far edge:
  // heights 20, 30 and 10 with two gaps of 5 take 70, so the first starts at 200 - 70 = 130.
  // Centring halves the excess toward zero: 121 in 100 starts at -10.
  const std::vector<LayoutCase> cases = {
      {"top to bottom, spacing 5",
       kLayoutTopToBottom, 5, false, area,
       {{0, 20, 0}, {0, 30, 1, 0, 2, 3}, {0, 10, 0}},
       {{0, 0, 100, 20}, {5, 25, 5, 55}, {0, 60, 100, 70}}},
      {"bottom to top: the last child ends at the bottom",
       kLayoutBottomToTop, 5, false, area,
       {{0, 20, 0}, {0, 30, 0}, {0, 10, 0}},
       {{0, 130, 100, 150}, {0, 155, 100, 185}, {0, 190, 100, 200}}},
      {"top to bottom reversed walks from the last child",
       kLayoutTopToBottom, 5, true, area,
       {{0, 20, 0}, {0, 10, 0}},
       {{0, 15, 100, 35}, {0, 0, 100, 10}}},
      {"horizontal codes: fill, start, end, centre, fill inside, other",
       kLayoutTopToBottom, 0, false, area,
       {{40, 10, 0, 0, 2, 3, 0, 4, 0}, {40, 10, 1, 0, 2, 3, 0, 4, 0}, {40, 10, 2, 0, 2, 3, 0, 4, 0},
        {40, 10, 3, 0, 2, 3, 0, 4, 0}, {40, 10, 4, 0, 2, 3, 0, 4, 0}, {40, 10, 7, 0, 2, 3, 0, 4, 0}},
       {{2, 0, 98, 10}, {5, 10, 45, 20}, {54, 20, 94, 30}, {30, 30, 70, 40}, {5, 40, 94, 50}, {0, 50, 100, 60}}},
      {"centring a wider child overhangs by half the excess",
       kLayoutTopToBottom, 0, false, area,
       {{121, 10, 3}},
       {{-10, 0, 111, 10}}},
      {"left to right with vertical codes",
       kLayoutLeftToRight, 4, false, area,
       {{30, 50, 0, 1, 1, 0, 6, 0, 0}, {20, 50, 0, 2, 1, 0, 0, 0, 7}, {10, 40, 0, 3}},
       {{0, 7, 30, 57}, {34, 142, 54, 192}, {58, 80, 68, 120}}},
      {"right to left from the last child",
       kLayoutRightToLeft, 4, false, area,
       {{30, 10, 0, 0}, {20, 10, 0, 0}},
       {{46, 0, 76, 200}, {80, 0, 100, 200}}},
      {"overlay: every child in the whole rectangle by both codes",
       kLayoutOverlay, 9, false, {10, 20, 110, 220},
       {{0, 0, 0, 0, 5}, {50, 40, 2, 1, 0, 0, 3, 6, 0}},
       {{15, 25, 105, 215}, {54, 23, 104, 63}, }},
      {"code 99 keeps the rectangle across the stacking axis only",
       kLayoutLeftToRight, 0, false, area,
       {{30, 10, 99, 0}, {30, 10, 0, 99}, {30, 10, 0, 0}},
       {{0, 0, 30, 200}, kUnplaced, {30, 0, 60, 200}}},
      {"code 99 horizontally in a vertical stack",
       kLayoutTopToBottom, 0, false, area,
       {{30, 10, 0, 99}, {30, 10, 99, 0}, {30, 10, 0, 0}},
       {{0, 0, 100, 10}, kUnplaced, {0, 10, 100, 20}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new container for each case keeps children of earlier cases out of the stack.
    CGenericContainer container(nullptr, L"");
    layOut(c, container);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      const CRect got = container.GetChildAt(static_cast<int>(i))->CopyRect();
      const CRect& want = c.expected[i];
      EXPECT_EQ(got, want) << "child " << i << ": " << got.left << "," << got.top << "," << got.right << ","
                           << got.bottom;
    }
  }
}

// A held child and a child in the skip list are both passed over, and neither adds its height nor
// a gap.
TEST(ContainerLayoutTest, HeldAndSkippedChildrenKeepTheirPlaceAndTakeNoSpace) {
  CGenericContainer container(nullptr, L"");
  std::vector<CGenericControl*> children;
  for (int i = 0; i < 4; ++i) {
    CGenericControl* child = container.Add(new CGenericControl(&container, L""));
    child->SetHeight(10);
    child->SetRect(kUnplaced);
    children.push_back(child);
  }
  children[1]->SetLayoutHold(true);
  CGenericControl* const skip[] = {children[2]};
  const CRect area{0, 0, 50, 100};
  container.Layout(&area, kLayoutTopToBottom, 3, nullptr, skip, false);
  EXPECT_EQ(children[0]->CopyRect(), (CRect{0, 0, 50, 10}));
  EXPECT_EQ(children[1]->CopyRect(), kUnplaced);
  EXPECT_EQ(children[2]->CopyRect(), kUnplaced);
  // The last child starts at 10 + 3 = 13: one height and one gap, as if the two between were
  // absent.
  EXPECT_EQ(children[3]->CopyRect(), (CRect{0, 13, 50, 23}));
}

// Passing a bounds rectangle turns Layout into a measurement: it reports the area the children
// would cover and leaves their rectangles alone.
TEST(ContainerLayoutTest, MeasuringMovesNothing) {
  CGenericContainer container(nullptr, L"");
  const CRect area{0, 0, 100, 200};
  CRect bounds{};
  container.Layout(&area, kLayoutTopToBottom, 5, &bounds, {}, false);
  // With no children the bounds come back inside out, left above right and top above bottom, so a
  // caller must not take them for a real area.
  EXPECT_EQ(bounds, (CRect{32767, 32767, -32767, -32767}));

  for (int height : {20, 30}) {
    CGenericControl* child = container.Add(new CGenericControl(&container, L""));
    child->SetHeight(height);
    child->SetWidth(40);
    // Start alignment makes the child's own width of 40 count; the default fill would stretch it
    // to the area's 100.
    child->SetHorizontalAlignment(kAlignStart);
    child->SetRect(kUnplaced);
  }
  container.Layout(&area, kLayoutTopToBottom, 5, &bounds, {}, false);
  // Height is 20 + 5 + 30 = 55, with no gap after the last child.
  EXPECT_EQ(bounds, (CRect{0, 0, 40, 55}));
  EXPECT_EQ(container.GetChildAt(0)->CopyRect(), kUnplaced);
  EXPECT_EQ(container.GetChildAt(1)->CopyRect(), kUnplaced);
}

// Without an area, the container's size is used but not its position: a container at (40, 50)
// measuring 50 by 100 lays out in 0, 0, 50, 100, so the child fills 0 to 50 and not 40 to 90.
TEST(ContainerLayoutTest, WithoutRectangleTheContainersOwnSize) {
  CGenericContainer container(nullptr, L"");
  container.SetRect({40, 50, 90, 150});
  CGenericControl* child = container.Add(new CGenericControl(&container, L""));
  child->SetHeight(10);
  container.Layout(nullptr, kLayoutTopToBottom, 0, nullptr, {}, false);
  EXPECT_EQ(child->CopyRect(), (CRect{0, 0, 50, 10}));
}

}  // namespace
