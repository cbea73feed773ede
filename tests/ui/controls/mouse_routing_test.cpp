// Copyright Quorvane. All rights reserved.
// Mouse traffic through the controls' windows, driven by input scripts: enter and leave
// once each, nothing while a window holds the capture, and the cursor asked of the
// control under the mouse (or of the capture control) at its logical point.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "platform/window/focus.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;
using qv::platform::test_window::runScript;

class MouseRoutingTest : public ControlTest {
 protected:
  // Two controls side by side; at 144 dpi the first covers client pixels (15, 15)-(165, 60),
  // screen (115, 115)-(265, 160), and the second screen (415, 115)-(565, 160).
  void build() {
    useDpi(144);
    first = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {10, 10, 110, 40})));
    second = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {210, 10, 310, 40})));
    dialog->CreateChildren(false);
    first->SetRect({10, 10, 110, 40});
    second->SetRect({210, 10, 310, 40});
  }
  RecordingControl* first = nullptr;
  RecordingControl* second = nullptr;
};

TEST_F(MouseRoutingTest, EnterOnceThenLeave) {
  build();
  InputScript script;
  script.move({50, 50}).move({145, 130}, 10).move({150, 131}, 10).move({160, 140}, 10);
  runScript(script);
  EXPECT_EQ(first->recorded.enters, 1);
  EXPECT_EQ(first->recorded.leaves, 0);
  EXPECT_TRUE(first->IsHovered());

  InputScript away;
  away.move({450, 130}, 10);
  runScript(away);
  EXPECT_EQ(first->recorded.enters, 1);
  EXPECT_EQ(first->recorded.leaves, 1);
  EXPECT_FALSE(first->IsHovered());
  EXPECT_EQ(second->recorded.enters, 1);
}

TEST_F(MouseRoutingTest, NoEnterOrLeaveWhileCaptured) {
  build();
  setCapture(first->GetWindowHandle());
  InputScript script;
  script.move({145, 130}).move({450, 130}, 10);
  runScript(script);
  EXPECT_EQ(first->recorded.enters, 0);
  EXPECT_EQ(second->recorded.enters, 0);
  releaseCapture();
}

TEST_F(MouseRoutingTest, CursorIsAskedAtTheLogicalPoint) {
  build();
  InputScript script;
  // Client pixel (30, 15) of the first control: logical (20, 10).
  script.move({145, 130});
  runScript(script);
  ASSERT_FALSE(first->recorded.cursorPoints.empty());
  EXPECT_EQ(first->recorded.cursorPoints.back(), (CPoint{20, 10}));
  EXPECT_TRUE(second->recorded.cursorPoints.empty());
}

TEST_F(MouseRoutingTest, CaptureControlReceivesTheCursorQuery) {
  build();
  dialog->SetCaptureControl(second);
  EXPECT_TRUE(second->HasCapture());
  InputScript script;
  // Over the first control; relative to the second's window the point is (-270, 15)
  // pixels: logical -180 + 0.5 truncates toward zero to -179, and 10.
  script.move({145, 130});
  runScript(script);
  EXPECT_TRUE(first->recorded.cursorPoints.empty());
  ASSERT_FALSE(second->recorded.cursorPoints.empty());
  EXPECT_EQ(second->recorded.cursorPoints.back(), (CPoint{-179, 10}));
  second->ReleaseCapture();
  EXPECT_EQ(dialog->GetCaptureControl(), nullptr);
}

TEST_F(MouseRoutingTest, HitTestSkipsHiddenDisabledAndMouseBlindControls) {
  build();
  auto* blind = static_cast<CGenericControl*>(dialog->Add(new CGenericControl(dialog, L"")));
  blind->SetRect({0, 0, 1000, 1000});
  blind->CreateChildren(false);
  // Edges included: the first control's screen rectangle ends at (265, 160).
  EXPECT_EQ(dialog->HitTest({265, 160}), first);
  EXPECT_EQ(dialog->HitTest({266, 160}), nullptr);
  second->Enable(false);
  EXPECT_EQ(dialog->HitTest({450, 130}), nullptr);
  first->Show(false);
  EXPECT_EQ(dialog->HitTest({145, 130}), nullptr);
}

}  // namespace
}  // namespace qv::ui_test
