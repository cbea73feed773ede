// Copyright Quorvane. All rights reserved.
// The element controls' backers: the check box's toggling, its report to the dialog and its
// image by state, the button's callback and the linked label's click.
#include <gtest/gtest.h>

#include <string>

#include "element_fixture.h"
#include "ui/buttons/recording_draw.h"

namespace qv::ui_test {
namespace {

using ux2::Button;
using ux2::Checkbox;
using ux2::Label;

class ElementControlsTest : public ElementTest {};

TEST_F(ElementControlsTest, ACheckBoxTogglesItsIntAndTellsTheDialog) {
  std::int32_t value = 5;
  Checkbox* box = content().make<Checkbox>(&value);
  CGenericControl* backer = box->backer();
  ASSERT_NE(backer, nullptr);
  struct Step {
    bool enabled;
    std::int32_t after;
  };
  // 5 is not the checked value: it becomes 1, then 0, then 1; a disabled box stays.
  const Step steps[] = {{true, 1}, {true, 0}, {false, 0}, {true, 1}};
  std::size_t reports = 0;
  for (const Step& step : steps) {
    backer->Enable(step.enabled);
    backer->OnClick({1, 1});
    EXPECT_EQ(value, step.after);
    if (step.enabled) ++reports;
    ASSERT_EQ(dialog.changes.size(), reports);
  }
  for (const ValueChange& call : dialog.changes) EXPECT_EQ(call, (ValueChange{0, 1, 1}));
}

TEST_F(ElementControlsTest, ACheckBoxClickFiresTheControlsAction) {
  struct Handler : CControlActionHandler {
    bool OnAction(CGenericControl*, void*, int commandId) override {
      commands.push_back(commandId);
      return true;
    }
    std::vector<int> commands;
  } handler;
  std::int32_t value = 0;
  CGenericControl* backer = content().make<Checkbox>(&value)->backer();
  backer->SetActionHandler(&handler);
  backer->SetActionId(77);
  backer->OnClick({1, 1});
  EXPECT_EQ(handler.commands, std::vector<int>{77});
}

// The box is a shaped 32 by 32 button face: the check-box image while checked, the second
// one while checked and disabled, no image while unchecked.
TEST_F(ElementControlsTest, ACheckBoxShowsItsImageByState) {
  struct Case {
    std::int32_t value;
    bool enabled;
    int image;  // 0: none
  };
  const Case cases[] = {{1, true, kImageCheckBox}, {1, false, kImageCheckBoxSecond}, {0, true, 0}, {0, false, 0},
                        {2, true, 0}};
  for (const Case& c : cases) {
    std::int32_t value = c.value;
    auto* box = static_cast<Checkbox::BackerCheckbox*>(content().make<Checkbox>(&value)->backer());
    box->SetRect({0, 0, 40, 40});
    box->Enable(c.enabled);
    RecordingDraw draw(box);
    box->Paint(draw);
    const std::vector<DrawCall> images = draw.of("DrawImage");
    if (c.image == 0) {
      EXPECT_TRUE(images.empty()) << c.value << " " << c.enabled;
    } else {
      ASSERT_EQ(images.size(), 1u) << c.value << " " << c.enabled;
      EXPECT_EQ(images[0].value, c.image);
      // Centred 32 x 32 face less the inset 2 on each side, then the inset again.
      EXPECT_EQ(images[0].rect, (CRect{8, 8, 32, 32}));
    }
    EXPECT_EQ(box->GetButtonStyle(), kButtonStyleShaped);
    EXPECT_EQ(box->GetVerticalAlignment(), kAlignCentre);
  }
}

TEST_F(ElementControlsTest, AButtonCallsItsCallbackWhenItHasOne) {
  Button* button = content().make<Button>(std::wstring(L"Yes"));
  button->backer()->OnClick({1, 1});  // no callback: nothing happens
  int calls = 0;
  button->callback = [&] { ++calls; };
  button->backer()->OnClick({1, 1});
  button->backer()->OnClick({1, 1});
  EXPECT_EQ(calls, 2);
}

// A release on a linked label clicks the linked control when it lies on the label, edges
// included.
TEST_F(ElementControlsTest, ALinkedLabelClicksItsControl) {
  std::int32_t value = 0;
  CGenericControl* box = content().make<Checkbox>(&value)->backer();
  auto* label = static_cast<Label::BackerLabel*>(content().make<Label>(std::wstring(L"Tick me"))->backer());
  label->SetRect({0, 0, 100, 20});
  label->OnLButtonUp({50, 10});  // not linked: nothing
  EXPECT_EQ(value, 0);
  label->linked = box;
  label->OnLButtonUp({100, 20});
  EXPECT_EQ(value, 1);
  label->OnLButtonUp({101, 10});
  EXPECT_EQ(value, 1);
}

}  // namespace
}  // namespace qv::ui_test
