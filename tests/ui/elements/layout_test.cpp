// Copyright Quorvane. All rights reserved.
// The element layer's sizes and layout: the spacer's and the stack's limits, the
// distribution of a stack's length over its children (by hand-worked rounds of the
// distribution), nested stacks, the group's two nodes and the factories' bookkeeping.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "element_fixture.h"
#include "support/assertion_capture.h"

namespace qv::ui_test {
namespace {

using ux2::Blank;
using ux2::Button;
using ux2::kHorizontal;
using ux2::kLargestLength;
using ux2::kVertical;
using ux2::Label;
using ux2::LayoutNodes;
using ux2::Stack;

class LayoutTest : public ElementTest {};

// One child of a row: its limits along the row (absent: none), a flexible or sized Blank
// when `blank`.
struct ChildSpec {
  bool blank;
  ux2::Length minimum;
  ux2::Length maximum;
};
constexpr ChildSpec blank(float size) { return {true, size, size}; }
constexpr ChildSpec flexible() { return {true, std::nullopt, std::nullopt}; }
constexpr ChildSpec control(ux2::Length minimum, ux2::Length maximum) { return {false, minimum, maximum}; }

struct DistributionCase {
  const char* name;
  float length;
  std::vector<ChildSpec> children;
  std::vector<Span> expected;  // along the row, in child order
};

// Each expected row is worked out by hand from the rounds of the distribution.
const DistributionCase kDistributionCases[] = {
    // Round 1: wanted 240, share 40: both Blanks and the button finish, the label stays at
    // 160; 280 taken, 120 left. Round 2: 280 for the label alone.
    {"a label between spacers and a fixed button",
     400,
     {blank(20), control(120, std::nullopt), blank(20), control(80, 80)},
     {{0, 20}, {20, 280}, {300, 20}, {320, 80}}},
    {"one flexible spacer takes all the rest", 300, {blank(50), flexible(), blank(30)}, {{0, 50}, {50, 220}, {270, 30}}},
    {"two flexible spacers share the rest equally",
     300,
     {blank(50), flexible(), blank(20), flexible(), blank(30)},
     {{0, 50}, {50, 100}, {150, 20}, {170, 100}, {270, 30}}},
    // Wanted 140 > 100: share 0, nothing is shrunk below its minimum.
    {"minimums beyond the length overflow", 100, {control(80, std::nullopt), control(60, std::nullopt)},
     {{0, 80}, {80, 60}}},
    // A maximum of 30 below the minimum 50 counts as 50: fixed.
    {"a maximum below the minimum fixes the minimum", 200, {control(50, 30), flexible()}, {{0, 50}, {50, 150}}},
    // Round 1: share 150 each: the control is capped at 60; round 2 gives the spacer 240.
    {"a capped control leaves the rest to the others", 300, {control(10, 60), flexible()}, {{0, 60}, {60, 240}}},
    // Round 1: wanted 30, share 30: the first control finishes at 40, the second at 50, the
    // third takes 60 and stays; 150 taken, 0 left.
    {"several finish in one round", 150, {control(10, 40), control(10, 50), control(10, std::nullopt)},
     {{0, 40}, {40, 50}, {90, 60}}},
    {"no children", 100, {}, {}},
    {"a length that is not a number", std::numeric_limits<float>::quiet_NaN(), {blank(20), flexible()}, {}},
};

class DistributionTest : public LayoutTest, public testing::WithParamInterface<DistributionCase> {};

TEST_P(DistributionTest, RowLengths) {
  const DistributionCase& c = GetParam();
  Stack* row = content().make<Stack>(kHorizontal);
  std::vector<ux2::Element*> made;
  for (const ChildSpec& spec : c.children) {
    if (spec.blank) {
      made.push_back(row->make<Blank>(spec.minimum));
    } else {
      Label* label = row->make<Label>(std::wstring(L"label"));
      label->set_min_width(spec.minimum);
      label->set_max_width(spec.maximum);
      made.push_back(label);
    }
  }
  const std::optional<LayoutNodes> nodes = row->layout({c.length, 28});
  ASSERT_TRUE(nodes.has_value());
  ASSERT_EQ(nodes->size(), c.expected.size());
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    const ux2::LayoutNode& node = (*nodes)[i];
    EXPECT_EQ(node.order, i) << c.name;
    EXPECT_EQ(node.element, made[i]) << c.name;
    EXPECT_FLOAT_EQ(node.x, c.expected[i].start) << c.name << " child " << i;
    EXPECT_FLOAT_EQ(node.width, c.expected[i].length) << c.name << " child " << i;
    EXPECT_FLOAT_EQ(node.y, 0) << c.name;
    EXPECT_FLOAT_EQ(node.height, 28) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, DistributionTest, testing::ValuesIn(kDistributionCases),
                         [](const testing::TestParamInfo<DistributionCase>& info) { return caseName(info.param.name); });

// A vertical stack lays its children out top to bottom by the same rules.
TEST_F(LayoutTest, AColumnDistributesItsHeight) {
  Stack* column = content().make<Stack>(kVertical);
  column->make<Blank>(20.0f);
  Label* label = column->make<Label>(std::wstring(L"text"));
  label->set_min_height(40);
  column->make<Blank>();
  const LayoutNodes nodes = *column->layout({300, 100});
  ASSERT_EQ(nodes.size(), 3u);
  const Span expected[] = {{0, 20}, {20, 60}, {80, 20}};  // share 20 each: 20 fixed, 60, 20
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(nodes[i].y, expected[i].start) << i;
    EXPECT_FLOAT_EQ(nodes[i].height, expected[i].length) << i;
    EXPECT_FLOAT_EQ(nodes[i].x, 0) << i;
    EXPECT_FLOAT_EQ(nodes[i].width, 300) << i;
  }
}

TEST_F(LayoutTest, LessThanOneUnitAlongTheAxisGivesNoNodes) {
  Stack* row = content().make<Stack>(kHorizontal);
  row->make<Blank>(20.0f);
  row->make<Blank>();
  const std::optional<LayoutNodes> nodes = row->layout({0.5f, 100});
  ASSERT_TRUE(nodes.has_value());
  EXPECT_TRUE(nodes->empty());
}

// Across the axis a node is clamped to the child's limits, while the child itself is laid
// out in the stack's whole cross length.
TEST_F(LayoutTest, TheCrossSizeIsClampedButTheChildLaysOutInTheFullOne) {
  Stack* column = content().make<Stack>(kVertical);
  Stack* row = column->make<Stack>(kHorizontal);
  row->set_max_width(120);
  ux2::Element* spacer = row->make<Blank>();
  Label* narrow = column->make<Label>(std::wstring(L"narrow"));
  narrow->set_min_width(250);  // beyond the column's 200: the minimum wins
  narrow->set_fixed_height(20);

  const LayoutNodes nodes = *column->layout({200, 100});
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_FLOAT_EQ(nodes[0].width, 120);
  EXPECT_FLOAT_EQ(nodes[1].width, 250);
  ASSERT_TRUE(nodes[0].children.has_value());
  ASSERT_EQ(nodes[0].children->size(), 1u);
  EXPECT_EQ((*nodes[0].children)[0].element, spacer);
  EXPECT_FLOAT_EQ((*nodes[0].children)[0].width, 200);
  EXPECT_FLOAT_EQ((*nodes[0].children)[0].height, 80);
  EXPECT_FALSE(nodes[1].children.has_value());  // a leaf
}

TEST_F(LayoutTest, ABlankIsFixedAlongItsStacksAxisOnly) {
  Stack* column = content().make<Stack>(kVertical);
  Stack* row = content().make<Stack>(kHorizontal);
  const ux2::Element* inColumn = column->make<Blank>(20.0f);
  const ux2::Element* inRow = row->make<Blank>(20.0f);
  EXPECT_EQ(inColumn->min_height(), 20.0f);
  EXPECT_EQ(inColumn->max_height(), 20.0f);
  EXPECT_FALSE(inColumn->min_width().has_value());
  EXPECT_FALSE(inColumn->max_width().has_value());
  EXPECT_EQ(inRow->min_width(), 20.0f);
  EXPECT_EQ(inRow->max_width(), 20.0f);
  EXPECT_FALSE(inRow->min_height().has_value());
  EXPECT_FALSE(inRow->max_height().has_value());
}

// A Blank whose stack is gone has no stack to follow: its size holds both ways; asking for
// its parent is reported and raises.
TEST_F(LayoutTest, ABlankWithoutItsStackIsFixedBothWays) {
  std::shared_ptr<ux2::Element> kept;
  {
    ux2::Group loose(container);
    ux2::Stack* row = loose.content()->make<Stack>(kHorizontal);
    row->make<Blank>(15.0f);
    kept = row->children()[0].element;
  }
  EXPECT_EQ(kept->min_width(), 15.0f);
  EXPECT_EQ(kept->min_height(), 15.0f);
  EXPECT_EQ(kept->max_width(), 15.0f);
  EXPECT_EQ(kept->max_height(), 15.0f);
  qv::test::AssertionCapture capture;
  EXPECT_THROW(kept->parent(), std::bad_weak_ptr);
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"Must have a nonnull parent"});
}

TEST_F(LayoutTest, AStacksLimitsAcrossItsAxisComeFromItsChildren) {
  Stack* row = content().make<Stack>(kHorizontal);
  EXPECT_EQ(row->min_height(), 0.0f);
  EXPECT_EQ(row->max_height(), kLargestLength);
  Label* tall = row->make<Label>(std::wstring(L"a"));
  tall->set_min_height(30);
  tall->set_max_height(60);
  Label* shorter = row->make<Label>(std::wstring(L"b"));
  shorter->set_min_height(10);
  shorter->set_max_height(25);  // below the other's minimum: the minimum wins
  row->make<Blank>(5.0f);       // no height limits in a row
  EXPECT_EQ(row->min_height(), 30.0f);
  EXPECT_EQ(row->max_height(), 30.0f);
  // Along its own axis only what was set on it.
  EXPECT_FALSE(row->min_width().has_value());
  row->set_min_width(100);
  row->set_max_width(300);
  EXPECT_EQ(row->min_width(), 100.0f);
  EXPECT_EQ(row->max_width(), 300.0f);

  Stack* column = content().make<Stack>(kVertical);
  Label* wide = column->make<Label>(std::wstring(L"c"));
  wide->set_min_width(40);
  EXPECT_EQ(column->min_width(), 40.0f);
  EXPECT_EQ(column->max_width(), kLargestLength);
}

TEST_F(LayoutTest, TheGroupGivesItsContentTheWholeSize) {
  content().make<Blank>(30.0f);
  content().make<Blank>();
  const LayoutNodes nodes = *root->layout({450, 200});
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].element, root.get());
  EXPECT_FLOAT_EQ(nodes[0].width, 450);
  EXPECT_FLOAT_EQ(nodes[0].height, 200);
  ASSERT_EQ(nodes[0].children->size(), 1u);
  const ux2::LayoutNode& stack = (*nodes[0].children)[0];
  EXPECT_EQ(stack.element, &content());
  EXPECT_FLOAT_EQ(stack.width, 450);
  EXPECT_FLOAT_EQ(stack.height, 200);
  ASSERT_EQ(stack.children->size(), 2u);
  EXPECT_FLOAT_EQ((*stack.children)[1].y, 30);
  EXPECT_FLOAT_EQ((*stack.children)[1].height, 170);
  // The group's backer is its container, switched to draw nothing of its own.
  EXPECT_EQ(root->backer(), container);
  EXPECT_EQ(container->GetCaptionStyle(), kCaptionOutline);
  EXPECT_FALSE(container->GetUnderline());
  EXPECT_EQ(content().backer(), nullptr);
}

TEST_F(LayoutTest, FactoriesNumberTheChildrenAndLinkThemToTheirPanel) {
  Stack* row = content().make<Stack>(kHorizontal);
  Label* label = row->make<Label>(std::wstring(L"text"));
  Button* button = row->make<Button>(std::wstring(L"OK"));
  row->make<Blank>();
  ASSERT_EQ(row->children().size(), 3u);
  for (std::uint64_t i = 0; i < 3; ++i) EXPECT_EQ(row->children()[i].order, i);
  EXPECT_EQ(label->parent().get(), row);
  EXPECT_EQ(row->parent().get(), &content());
  EXPECT_EQ(label->group(), container);
  // The backers live in the panel's container and point back at their elements.
  auto* labelBacker = dynamic_cast<Label::BackerLabel*>(label->backer());
  auto* buttonBacker = dynamic_cast<Button::BackerButton*>(button->backer());
  ASSERT_NE(labelBacker, nullptr);
  ASSERT_NE(buttonBacker, nullptr);
  EXPECT_EQ(labelBacker->GetParent(), container);
  EXPECT_EQ(labelBacker->element, label);
  EXPECT_EQ(buttonBacker->element, button);
  EXPECT_FALSE(labelBacker->GetMultiline());  // labels start single-line
  EXPECT_EQ(buttonBacker->GetText(), L"OK");
  EXPECT_EQ(buttonBacker->GetTooltipText(), L"OK");
  EXPECT_EQ(buttonBacker->GetButtonStyle(), kButtonStyleShaped);
  // A stack shares its panel's container until it gets one of its own.
  EXPECT_EQ(row->backer(), nullptr);
  Stack* block = content().make<Stack>(kVertical);
  CGenericContainer* own = block->make_own_group();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetParent(), container);
  EXPECT_EQ(block->backer(), own);
  EXPECT_EQ(block->make<Label>(std::wstring(L"inside"))->backer()->GetParent(), own);
}

TEST_F(LayoutTest, AFactoryOnAPanelWithoutContainerIsReported) {
  qv::test::AssertionCapture capture;
  auto loose = std::make_shared<Stack>(kVertical);
  EXPECT_EQ(loose->make<Blank>(), nullptr);
  EXPECT_EQ(loose->make<Label>(std::wstring(L"text")), nullptr);
  EXPECT_TRUE(loose->children().empty());
  EXPECT_EQ(capture.messages(),
            (std::vector<std::string>{"Must have a nonnull container group", "Must have a nonnull container group"}));
}

// A container holds at most 40 children: the element that does not fit is made without
// backer, and the refusal is reported.
TEST_F(LayoutTest, AControlTheContainerRefusesIsMadeWithoutBacker) {
  for (int i = 0; i < CGenericControl::kMaxChildren; ++i) content().make<Label>(std::wstring(L"x"));
  qv::test::AssertionCapture capture;
  Label* extra = content().make<Label>(std::wstring(L"one too many"));
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->backer(), nullptr);
  EXPECT_FALSE(capture.messages().empty());
  extra->set_hidden(true);
  extra->apply_hidden();  // nothing to hide, nothing breaks
  EXPECT_EQ(content().children().size(), static_cast<std::size_t>(CGenericControl::kMaxChildren) + 1);
}

TEST_F(LayoutTest, HiddenAndDisabledFlagsReachTheBackersBelowAPanel) {
  Stack* row = content().make<Stack>(kHorizontal);
  Label* shown = row->make<Label>(std::wstring(L"shown"));
  Label* hidden = row->make<Label>(std::wstring(L"hidden"));
  Button* off = content().make<Button>(std::wstring(L"off"));
  hidden->set_hidden(true);
  off->set_disabled(true);
  content().apply_hidden();
  content().apply_disabled();
  EXPECT_TRUE(shown->backer()->IsVisible());
  EXPECT_FALSE(hidden->backer()->IsVisible());
  EXPECT_TRUE(off->backer()->IsVisible());
  EXPECT_TRUE(shown->backer()->IsEnabled());
  EXPECT_FALSE(off->backer()->IsEnabled());
  // The group itself passes nothing on.
  shown->set_hidden(true);
  root->apply_hidden();
  EXPECT_TRUE(shown->backer()->IsVisible());
}

}  // namespace
}  // namespace qv::ui_test
