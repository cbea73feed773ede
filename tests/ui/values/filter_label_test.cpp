// Copyright Quorvane. All rights reserved.
// The plain label control: its tooltip and height, its text as painted (wrapped only when
// multi-line, disabled colour), the repaint on a new text and the forwarded double click.
#include <gtest/gtest.h>

#include "../buttons/recording_draw.h"
#include "counting_label.h"
#include "values_fixture.h"

namespace qv::ui_test {
namespace {

// Drives labels through the fixture's dialog and watches them from two sides: RecordingDraw keeps
// the draw calls made by Paint, and CountingLabel keeps the invalidations and double clicks it
// receives. Both tests add their controls, call CreateChildren and only then act on them.
TEST_F(ValueControlTest, FilterLabelPaintsItsTextInItsFormat) {
  auto* label = add<CountingLabel>({10, 10, 110, 28}, L"Background Color");
  label->SetTextFormat(kAlignRight);
  label->SetFontIndex(7);
  dialog->CreateChildren(false);
  EXPECT_EQ(label->GetTooltipText(), L"Background Color");
  EXPECT_EQ(label->GetLayoutHeight(), 18);
  struct Case {
    bool multiline, enabled;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << "multiline " << c.multiline << " enabled " << c.enabled);
    label->SetMultiline(c.multiline);
    label->Enable(c.enabled);
    // A fresh recorder for each case, so the single fill and the single text counted below belong
    // to this one Paint.
    RecordingDraw draw(label);
    label->Paint(draw);
    const auto fills = draw.of("FillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, draw.GetDialogBackgroundColor());
    const auto texts = draw.of("DrawTextInRect");
    ASSERT_EQ(texts.size(), 1u);
    // The label paints in its own coordinates: 110 - 10 = 100 wide and 28 - 10 = 18 high, starting
    // at 0, 0.
    EXPECT_EQ(texts[0].rect, (CRect{0, 0, 100, 18}));
    EXPECT_EQ(texts[0].value, kAlignRight);
    EXPECT_EQ(texts[0].value2, 7);
    EXPECT_EQ(texts[0].multiLine, c.multiline);
    EXPECT_EQ(texts[0].color, c.enabled ? draw.GetTextColor() : draw.GetDisabledTextColor());
  }
}

TEST_F(ValueControlTest, FilterLabelRepaintsOnANewTextAndForwardsDoubleClicks) {
  auto* label = add<CountingLabel>({10, 10, 110, 28}, L"Name");
  auto* linked = add<CountingLabel>({10, 30, 110, 48}, L"Field");
  dialog->CreateChildren(false);
  // Cleared after the set-up, so only repaints caused by the text changes below are counted.
  label->invalidations = 0;
  label->SetText(L"Plain");
  EXPECT_EQ(label->invalidations, 0);
  label->SetTextAndRepaint(L"Computed");
  EXPECT_EQ(label->GetText(), L"Computed");
  EXPECT_EQ(label->invalidations, 1);

  label->OnDoubleClick({3, 4});  // nothing linked yet
  EXPECT_TRUE(linked->doubleClicks.empty());
  label->SetLinkedControl(linked);
  label->OnDoubleClick({3, 4});
  EXPECT_EQ(linked->doubleClicks, (std::vector<CPoint>{{3, 4}}));
}

}  // namespace
}  // namespace qv::ui_test
