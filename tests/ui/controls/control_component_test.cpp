// Copyright Quorvane. All rights reserved.
// Window-less components: their rectangle in the owner's client coordinates and what
// they read of their owner.
#include <gtest/gtest.h>

#include "control_fixture.h"
#include "ui/controls/control_component.h"

namespace qv::ui_test {
namespace {

// Checks where a component without a window lies and what it reads from its owner, in three
// situations: an owner with a window, one without, and none at all. The component's rectangle is
// relative to its owner, and the owner's state decides what is added to it.
class PlainComponent : public CControlComponent {
 public:
  using CControlComponent::CControlComponent;
};

TEST_F(ControlTest, ComponentRectangleFollowsTheOwnersClientArea) {
  auto* owner = static_cast<RecordingControl*>(dialog->Add(new RecordingControl(dialog, {40, 50, 140, 90})));
  dialog->CreateChildren(false);
  PlainComponent component(owner);
  component.SetRect({5, 5, 25, 15});
  // The owner has a window, so its corner (40, 50) is not added.
  EXPECT_EQ(component.GetAbsoluteRect(), (CRect{5, 5, 25, 15}));
  // Ten pixels scrolled down at 96 dpi.
  owner->SetScrollOffset({0, 10});
  EXPECT_EQ(component.GetAbsoluteRect(), (CRect{5, 15, 25, 25}));
  // The right and bottom edges belong to the component: y = 25 is inside, 26 is not.
  EXPECT_TRUE(component.ContainsPoint({25, 25}));
  EXPECT_FALSE(component.ContainsPoint({25, 26}));
}

TEST(ControlComponentTest, OwnerWithoutWindowAddsItsLogicalCorner) {
  CGenericControl owner(nullptr, L"Gain");
  owner.SetRect({40, 50, 140, 90});
  owner.SetTextFormat(1);
  owner.SetFontIndex(7);
  PlainComponent component(&owner);
  component.SetRect({5, 5, 25, 15});
  // Without a window the owner's corner is added: 40 + 5 = 45, 50 + 5 = 55, 40 + 25 = 65, 50 + 15
  // = 65.
  EXPECT_EQ(component.GetAbsoluteRect(), (CRect{45, 55, 65, 65}));
  ASSERT_NE(component.GetOwnerText(), nullptr);
  EXPECT_EQ(*component.GetOwnerText(), L"Gain");
  EXPECT_EQ(component.GetOwnerTextFormat(), 1u);
  EXPECT_EQ(component.GetOwnerFontKind(), 7);
}

TEST(ControlComponentTest, WithoutOwnerNoTextFormatOrFont) {
  PlainComponent component(nullptr);
  component.SetRect({5, 5, 25, 15});
  // A missing owner is allowed: the answers are null or 0, and the rectangle stays as set.
  EXPECT_EQ(component.GetOwnerText(), nullptr);
  EXPECT_EQ(component.GetOwnerTextFormat(), 0u);
  EXPECT_EQ(component.GetOwnerFontKind(), 0);
  EXPECT_EQ(component.GetAbsoluteRect(), (CRect{5, 5, 25, 15}));
}

}  // namespace
}  // namespace qv::ui_test
