// Copyright Quorvane. All rights reserved.
// The two-line slider row: the slider row's line at the top, 26 units tall whatever the
// row's height, and below it, under the bar, a text label that a subclass fills in
// UpdateText just before the label paints (a description of the current value, say). The
// edit box is always 40 units wide here and the percent sign never widened; a zero value
// shows as "Auto".
#pragma once

#include "ui/rows/filter_slider.h"

class CFilterSliderWithText : public CFilterSlider {
 public:
  static constexpr int kHeight = 44;
  static constexpr int kFontIndex = 7;

  CFilterSliderWithText(CGenericControl* parent, const wchar_t* text, std::int32_t* plain, const wchar_t* tooltip,
                        std::int32_t minimum, std::int32_t maximum, std::int32_t unused, std::int32_t kind);
  CFilterSliderWithText(CGenericControl* parent, const wchar_t* text, CValue* record, std::int32_t kind);
  CFilterSliderWithText(CGenericControl* parent, const wchar_t* text, CValue* record);

  // Sets the text label's text for the value about to be painted.
  virtual void UpdateText() = 0;

  void SetRect(const CRect& rect) override;
  void Paint(ControlDraw& draw) override;

  CLabel& GetTextLabel() { return _textLabel; }

 private:
  void Configure();

  CLabel _textLabel{this};
};
