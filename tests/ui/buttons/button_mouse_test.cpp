// Copyright Quorvane. All rights reserved.
// Buttons driven by scripted mouse input through the window system: visual states,
// clicks and their actions, and the auto-repeat on the virtual clock.
#include <gtest/gtest.h>

#include "button_fixture.h"

namespace qv::ui_test {
namespace {

using namespace qv::platform;

// The button covers screen (110, 110)-(210, 140) at 96 dpi.
constexpr CRect kButtonRect{10, 10, 110, 40};
// Screen positions: this one lies 40 units right of and 15 below the button's top left corner, the
// next one well clear of the button.
constexpr Point kInside{150, 125};
constexpr Point kOutside{400, 300};

TEST_F(ButtonTest, NewButtonShowsItsTextAsTooltip) {
  TestButton* button = addButton(kButtonRect, L"Apply");
  EXPECT_EQ(button->GetTooltipText(), L"Apply");
  // Before any paint or mouse message there is no state to remember.
  EXPECT_EQ(button->GetStoredVisualState(), kVisualStateUnknown);
}

TEST_F(ButtonTest, VisualStateFollowsTheMouse) {
  TestButton* button = addButton(kButtonRect);
  dialog->CreateChildren(false);
  struct Step {
    const char* what;
    std::function<void(InputScript&)> act;
    bool checked;
    ButtonVisualState expected;  // 16 hovered + 8 pressed + 4 checked + 1 enabled
  };
  // The steps build on each other: the button pressed in the second is still held when the third
  // begins, and the pointer stays where the last step left it, so their order matters. As
  // examples, 25 is hovered 16 + pressed 8 + enabled 1, and 21 is hovered 16 + checked 4 + enabled
  // 1.
  const Step steps[] = {
      {"enter", [](InputScript& s) { s.move(kInside); }, false, 17},
      {"press and drag", [](InputScript& s) { s.press(MouseButton::left, 10).move({152, 126}, 10); }, false, 25},
      {"release inside", [](InputScript& s) { s.release(MouseButton::left, 10); }, false, 17},
      {"checked, moving", [](InputScript& s) { s.move({155, 127}, 10); }, true, 21},
      {"leave", [](InputScript& s) { s.move(kOutside, 10); }, true, 5},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    button->checked = step.checked;
    InputScript script;
    step.act(script);
    run(script);
    EXPECT_EQ(button->GetStoredVisualState(), step.expected);
  }
  button->Enable(false);
  // This asks for the state as it is now rather than the stored one. The button is still checked
  // from the last step and the pointer is outside, so without the enabled bit just 4 remains.
  EXPECT_EQ(button->GetVisualState(), 4u);
}

TEST_F(ButtonTest, ClickFiresTheActionOnlyWhenReleasedOnTheButton) {
  struct Case {
    const char* what;
    Point release;
    int actionId;
    std::size_t actions;
  };
  // The right and bottom edges belong to the button, so x = 210 still fires and 211 does not. An
  // action id of 0 means no action, even for a proper click.
  const Case cases[] = {
      {"inside", kInside, 7, 1},
      {"on the bottom-right edge", {210, 140}, 7, 1},
      {"just past the edge", {211, 140}, 7, 0},
      {"outside", kOutside, 7, 0},
      {"action id 0", kInside, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestButton* button = addButton(kButtonRect);
    // The handler lasts for one round, and the button that points to it is deleted at the end of
    // the same round, before the handler goes.
    RecordingHandler handler;
    button->SetActionHandler(&handler);
    button->SetActionId(c.actionId);
    dialog->CreateChildren(false);
    InputScript script;
    // The press and the release are separate scripts so that the paints can be counted in between;
    // the dialog keeps its capture control from one run to the next.
    script.move(kInside).press(MouseButton::left, 10).move(c.release, 10);
    run(script);
    const int paintsBeforeRelease = button->paints;
    InputScript release;
    release.release(MouseButton::left, 10);
    run(release);
    EXPECT_GT(button->paints, paintsBeforeRelease);  // repainted either way
    ASSERT_EQ(handler.actions.size(), c.actions);
    if (c.actions) {
      EXPECT_EQ(handler.actions[0].sender, button);
      EXPECT_EQ(handler.actions[0].commandId, c.actionId);
    }
    // The routing drops the capture on every release, also when the pointer is off the button by
    // then.
    EXPECT_EQ(dialog->GetCaptureControl(), nullptr);
    // Each round's button is placed on the same rectangle, so the old one must go for the hit test
    // to find the new one and for it to be child 0 again.
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ButtonTest, AutoRepeatFirstAfter500ThenEvery100UntilReleasedOrDisabled) {
  struct Case {
    const char* what;
    int disableAfterPresses;
    std::vector<std::uint64_t> pressOffsets;  // after the press
  };
  // The first offset is the press itself. After 750 ms the repeats at 500, 600 and 700 have come,
  // and the one due at 800 falls after the release.
  const Case cases[] = {
      {"held for 750 ms", 0, {0, 500, 600, 700}},
      // Disabled during the second repeat: the next tick stops the timer.
      {"disabled while repeating", 3, {0, 500, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestButton* button = addButton(kButtonRect);
    button->SetAutoRepeat(true);
    // The count includes the first press, so 3 is the repeat at 600 ms.
    button->disableAfterPresses = c.disableAfterPresses;
    dialog->CreateChildren(false);
    InputScript script;
    // The last move comes a second after the release and keeps the virtual clock running, so a
    // timer that was not stopped would show up as further presses.
    script.move(kInside).press(MouseButton::left, 10).pause(750).release().move(kInside, 1000);
    run(script);
    ASSERT_EQ(button->presses.size(), c.pressOffsets.size());
    for (std::size_t i = 0; i < c.pressOffsets.size(); ++i) {
      // Offsets are taken from the first press because the loop time at which it happens is not
      // fixed.
      EXPECT_EQ(button->presses[i] - button->presses[0], c.pressOffsets[i]) << "press " << i;
    }
    dialog->DeleteChildAt(0);
  }
}

TEST_F(ButtonTest, WithoutAutoRepeatAHeldButtonPressesOnce) {
  TestButton* button = addButton(kButtonRect);
  dialog->CreateChildren(false);
  InputScript script;
  // Held for 900 ms, well past the 500 ms after which an auto-repeating button would press again.
  script.move(kInside).press(MouseButton::left, 10).pause(900).release();
  run(script);
  EXPECT_EQ(button->presses.size(), 1u);
}

}  // namespace
}  // namespace qv::ui_test
