// Copyright Quorvane. All rights reserved.
// Logical rectangles become pixel positions at the screen's DPI: directly in the dialog,
// and relative to a windowed group for the group's children; and the way back.
#include <gtest/gtest.h>

#include "control_fixture.h"

namespace qv::ui_test {
namespace {

using qv::platform::Rect;

struct DpiCase {
  int dpi;
  CRect logical;
  Rect pixels;  // in the dialog's client area
};

class DpiPlacementTest : public ControlTest, public ::testing::WithParamInterface<DpiCase> {};

TEST_P(DpiPlacementTest, ControlWindowLandsAtScaledPixels) {
  const DpiCase& c = GetParam();
  useDpi(c.dpi);
  auto* control = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, c.logical)));
  dialog->CreateChildren(false);
  control->SetRect(c.logical);
  EXPECT_EQ(placed(*control), c.pixels);
  // The rectangle stays logical.
  EXPECT_EQ(control->CopyRect(), c.logical);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DpiPlacementTest,
    ::testing::Values(
        // 1.5: (10, 10) at (15, 15), 100 x 30 at 150 x 45.
        DpiCase{144, {10, 10, 110, 40}, {15, 15, 165, 60}},
        // 1.25: left 1 gives 1.25 + 0.5, truncated to 1; 99 wide gives 124.25 -> 124.
        DpiCase{120, {1, 2, 100, 22}, {1, 3, 125, 28}},
        DpiCase{96, {10, 10, 110, 40}, {10, 10, 110, 40}},
        // 2.0 doubles everything.
        DpiCase{192, {3, 4, 13, 9}, {6, 8, 26, 18}}));

TEST_F(ControlTest, ChildOfWindowedGroupIsPlacedRelativeToTheGroup) {
  useDpi(144);
  auto* group = static_cast<WindowedGroup*>(dialog->Add(new WindowedGroup(dialog, {20, 30, 220, 130})));
  auto* child = static_cast<RecordingControl*>(group->Add(new RecordingControl(group, {25, 40, 75, 60})));
  dialog->CreateChildren(false);
  group->SetRect({20, 30, 220, 130});
  child->SetRect({25, 40, 75, 60});
  // Relative (5, 10, 55, 30): x 5 x 1.5 + 0.5 = 8, y 15, 50 x 20 -> 75 x 30; the group at (30, 45).
  const Rect groupPixels = placed(*group);
  EXPECT_EQ(groupPixels, (Rect{30, 45, 330, 195}));
  EXPECT_EQ(placed(*child), (Rect{30 + 8, 45 + 15, 30 + 8 + 75, 45 + 15 + 30}));
  EXPECT_EQ(child->CopyRect(), (CRect{25, 40, 75, 60}));
}

TEST_F(ControlTest, ClientAndScreenRectanglesConvertBack) {
  useDpi(144);
  auto* control = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {10, 10, 110, 40})));
  dialog->CreateChildren(false);
  control->SetRect({10, 10, 110, 40});
  // 150 x 45 pixels are 100 x 30 logical units.
  EXPECT_EQ(control->GetClientRect(), (CRect{0, 0, 100, 30}));
  // The scroll offset is in pixels: 30 down is 20 units.
  control->SetScrollOffset({0, 30});
  EXPECT_EQ(control->GetClientRect(), (CRect{0, 20, 100, 50}));
  EXPECT_EQ(control->GetClientSize(), (CRect{0, 0, 150, 45}));
  EXPECT_EQ(control->GetScreenRect(), (CRect{115, 115, 265, 160}));
  // The dialog answers its own client area in logical units.
  EXPECT_EQ(dialog->GetClientSize(), (CRect{0, 0, 400, 267}));
}

TEST_F(ControlTest, WithoutWindowTheRectanglesStayLogical) {
  RecordingControl control(nullptr, {7, 8, 27, 18});
  EXPECT_EQ(control.GetWindowRect(), (CRect{7, 8, 27, 18}));
  EXPECT_EQ(control.GetClientRect(), (CRect{7, 8, 27, 18}));
  EXPECT_EQ(control.GetClientSize(), (CRect{0, 0, 20, 10}));
  control.MoveTo(10, 10);
  EXPECT_EQ(control.CopyRect(), (CRect{10, 10, 30, 20}));
  control.SetSize(5, 6);
  EXPECT_EQ(control.CopyRect(), (CRect{10, 10, 15, 16}));
}

}  // namespace
}  // namespace qv::ui_test
