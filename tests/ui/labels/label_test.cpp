// Copyright Quorvane. All rights reserved.
// The window-less label (text and alignment taken from its owner unless it has its own,
// colours by the owner's state, centred on the measured text height) and the static box.
#include <gtest/gtest.h>

#include "../buttons/recording_draw.h"
#include "../controls/control_fixture.h"
#include "ui/buttons/generic_button.h"
#include "ui/labels/label.h"
#include "ui/labels/static_box.h"
#include "ui/draw/win_control_dc.h"

namespace qv::ui_test {
namespace {

// Checks what a window-less label reports and paints as its owner changes, and what a static box
// fills or draws. The fixture puts a button into the dialog as the owner and creates the windows
// before each test. A label test then builds its label on the stack over that button, changes one
// of the two and reads the other's effect. Painting goes to a recording draw object, so the checks
// compare recorded calls, rectangles and colours instead of pixels.
class LabelTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    owner = static_cast<CGenericButton*>(dialog->Add(new CGenericButton(dialog, L"Owner")));
    owner->SetRect({10, 10, 210, 40});
    dialog->CreateChildren(false);
  }
  CGenericButton* owner = nullptr;
};

TEST_F(LabelTest, WithoutOwnTextShowsTheOwnersAndFollowsIt) {
  CLabel label(owner);
  EXPECT_EQ(*label.GetText(), L"Owner");
  owner->SetText(L"Renamed");
  EXPECT_EQ(*label.GetText(), L"Renamed");
  label.SetText(L"Own");
  EXPECT_EQ(*label.GetText(), L"Own");
  // Null takes the label's own text away instead of blanking it, so the owner's current "Renamed"
  // shows again, not the "Owner" of the start.
  label.SetText(nullptr);
  EXPECT_EQ(*label.GetText(), L"Renamed");
}

TEST_F(LabelTest, FormatMinusOneAlignsLikeTheOwner) {
  CLabel label(owner);
  owner->SetTextFormat(kAlignRight);
  EXPECT_EQ(label.GetTextFormat(), std::uint32_t{kAlignRight});
  label.SetTextFormat(kAlignLeft);
  EXPECT_EQ(label.GetTextFormat(), std::uint32_t{kAlignLeft});
  // Once the label has a format of its own, a later change on the owner must not reach it.
  owner->SetTextFormat(kAlignCenter);
  EXPECT_EQ(label.GetTextFormat(), std::uint32_t{kAlignLeft});
}

TEST_F(LabelTest, PaintsCentredOnTheTextHeightInTheOwnersStateColour) {
  CLabel label(owner);
  label.SetText(L"Gain");
  label.SetRect({4, 2, 104, 28});
  owner->SetFontIndex(3);
  int width = 0, height = 0;
  WinControlDC::ControlMeasureText(*owner, L"Gain", 3, width, height, false);
  ASSERT_GT(height, 0);
  // The label runs from 2 to 28, so it is 26 high; the text must be lower than that for the
  // centring below to leave room above and under it.
  ASSERT_LT(height, 26);
  struct Case {
    const char* what;
    bool hovered, enabled;
  };
  // The last case sets both flags, to show that the disabled colour wins over the hover colour.
  const Case cases[] = {{"plain", false, true}, {"hovered", true, true}, {"disabled while hovered", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner->SetHoverFlag(c.hovered);
    owner->Enable(c.enabled);
    RecordingDraw draw(owner);
    label.Paint(draw);
    const auto texts = draw.of("DrawTextInRect");
    ASSERT_EQ(texts.size(), 1u);
    // Half the sum of the edges and the height: a text 16 high would get (2 + 28 - 16) / 2 = 7 and
    // span 7 to 23, with 5 units left on both sides.
    const int top = (2 + 28 - height) / 2;
    EXPECT_EQ(texts[0].rect, (CRect{4, top, 104, top + height}));
    EXPECT_EQ(texts[0].text, L"Gain");
    EXPECT_EQ(texts[0].value2, 3);  // the owner's font
    const ColorWord expected = !c.enabled ? draw.GetDisabledTextColor()
                               : c.hovered ? ControlDraw::Lighten(draw.GetTextColor())
                                           : draw.GetTextColor();
    EXPECT_EQ(texts[0].color, expected);
  }
}

TEST_F(LabelTest, WithoutOwnerPaintsNothing) {
  CLabel label(nullptr);
  RecordingDraw draw(nullptr);
  label.Paint(draw);
  EXPECT_TRUE(draw.calls.empty());
  EXPECT_EQ(label.GetText(), nullptr);
}

TEST_F(LabelTest, StaticBoxFillsAndShowsItsImage) {
  auto* plain = static_cast<CStaticBox*>(dialog->Add(new CStaticBox(dialog, 0)));
  auto* logo = static_cast<CStaticBox*>(dialog->Add(new CStaticBox(dialog, 203)));
  auto* named = static_cast<CStaticBox*>(dialog->Add(new CStaticBox(dialog, L"Logo")));
  plain->SetRect({0, 0, 50, 40});
  logo->SetRect({0, 0, 50, 40});
  EXPECT_EQ(named->GetTooltipText(), L"Logo");
  EXPECT_EQ(plain->GetTooltipText(), L"");
  {
    RecordingDraw draw(plain);
    plain->Paint(draw);
    ASSERT_EQ(draw.calls.size(), 1u);
    EXPECT_EQ(draw.calls[0].op, "FillRect");
    EXPECT_EQ(draw.calls[0].rect, (CRect{0, 0, 50, 40}));
    EXPECT_EQ(draw.calls[0].color, draw.GetDialogBackgroundColor());
  }
  {
    RecordingDraw draw(logo);
    logo->Paint(draw);
    // Only the image calls are picked out here, so other drawing may accompany them, whereas the
    // plain box above must make exactly one call.
    const auto images = draw.of("DrawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].value, 203);
    EXPECT_EQ(images[0].rect, (CRect{0, 0, 50, 40}));
  }
}

}  // namespace
}  // namespace qv::ui_test
