// Copyright Quorvane. All rights reserved.
#include "ui/rows/slider_with_text.h"

namespace {

// The first line's height, the slider row's own.
constexpr std::int32_t kLineHeight = CFilterSlider::kHeight;

}  // namespace

CFilterSliderWithText::CFilterSliderWithText(CGenericControl* parent, const wchar_t* text, std::int32_t* plain,
                                             const wchar_t* tooltip, std::int32_t minimum, std::int32_t maximum,
                                             std::int32_t unused, std::int32_t kind)
    : CFilterSlider(parent, text, plain, tooltip, minimum, maximum, unused, kind) {
  Configure();
}

CFilterSliderWithText::CFilterSliderWithText(CGenericControl* parent, const wchar_t* text, CValue* record,
                                             std::int32_t kind)
    : CFilterSlider(parent, text, record, kind) {
  Configure();
}

CFilterSliderWithText::CFilterSliderWithText(CGenericControl* parent, const wchar_t* text, CValue* record)
    : CFilterSlider(parent, text, record) {
  Configure();
}

// Runs after the slider row's constructor, whose MakeParts has set the height to 26; the kHeight
// meant here is this class's 44, which replaces it.
void CFilterSliderWithText::Configure() {
  _textLabel.SetTextFormat(kAlignLeft);
  SetFontIndex(kFontIndex);
  SetShowAutoForZero(true);
  SetHeight(kHeight);
}

void CFilterSliderWithText::SetRect(const CRect& rect) {
  // Goes past CFilterSlider::SetRect, which would stretch the parts over the full height and use
  // the adjustable edit width. With w = 300, a height of 44 and the default name width, the bar
  // ends at 234 and the text label covers 80 to 234 across and 26 to 44 down.
  CFilterTrackBar::SetRect(rect);
  const std::int32_t w = rect.Width();
  const std::int32_t name = GetNameWidth();
  const std::int32_t e = EditRight(w);
  const std::int32_t barRight = e - kDefaultEditWidth - kBarGap;
  GetNameLabel().SetRect({0, 0, name, kLineHeight});
  GetSliderBar().SetRect({name, 0, barRight, kLineHeight});
  GetEditBox().SetRect({e - kDefaultEditWidth, 0, e, kLineHeight});
  if (CLabel* percent = GetPercentLabel()) percent->SetRect({w - kPercentWidth, 0, w, kLineHeight});
  _textLabel.SetRect({name, kLineHeight, barRight, rect.Height()});
}

void CFilterSliderWithText::Paint(ControlDraw& draw) {
  PaintLine(draw);
  // Asked for at every paint, so a value change needs only a repaint for the text to follow.
  UpdateText();
  _textLabel.Paint(draw);
}
