// Copyright Quorvane. All rights reserved.
// The painting routes of an owner-painted control window: erasing fills the client area
// with the control's background, painting hands the control a device with the DPI
// transform, and a control that may not redraw leaves its paint out.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "platform/window/paint.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

constexpr ColorWord kRed = 0x0000FF;   // colour words are 0x00BBGGRR
constexpr ColorWord kBlue = 0xFF0000;
constexpr std::uint32_t kRedPixel = 0xFFFF0000;  // surfaces are 0xAARRGGBB
constexpr std::uint32_t kBluePixel = 0xFF0000FF;

// Erases to blue and paints its logical client area red, leaving a 10-unit blue strip.
class PaintingControl : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  ColorWord GetBackgroundColor(ControlDraw&) override { return kBlue; }
  void Paint(ControlDraw& draw) override {
    CRect r = GetClientRect();
    r.right -= 10;
    draw.FillRect(r, kRed);
  }
};

TEST_F(ControlTest, PaintAndEraseAtTheScreensDpi) {
  useDpi(144);
  auto* control = static_cast<PaintingControl*>(dialog->Add(new PaintingControl(dialog, {10, 10, 110, 40})));
  dialog->CreateChildren(false);
  control->SetRect({10, 10, 110, 40});
  control->Invalidate(false, true);
  std::optional<Surface> picture = captureWindow(dialog->GetDialogWindow());
  ASSERT_TRUE(picture);
  // The window covers client pixels (15, 15)-(165, 60); red up to logical 90, 135 pixels.
  EXPECT_EQ(picture->pixel(15, 15), kRedPixel);
  EXPECT_EQ(picture->pixel(149, 59), kRedPixel);
  EXPECT_EQ(picture->pixel(151, 30), kBluePixel);
  EXPECT_EQ(picture->pixel(164, 59), kBluePixel);
  EXPECT_NE(picture->pixel(166, 30), kBluePixel);
}

TEST_F(ControlTest, NoPaintWhileAnAncestorHoldsRedraw) {
  auto* control = static_cast<PaintingControl*>(dialog->Add(new PaintingControl(dialog, {10, 10, 110, 40})));
  dialog->CreateChildren(false);
  control->SetRect({10, 10, 110, 40});
  dialog->SetRedraw(false);
  invalidateRect(control->GetWindowHandle(), nullptr, true);
  std::optional<Surface> picture = captureWindow(dialog->GetDialogWindow());
  ASSERT_TRUE(picture);
  // Erased, but not painted.
  EXPECT_EQ(picture->pixel(12, 12), kBluePixel);
}

}  // namespace
}  // namespace qv::ui_test
