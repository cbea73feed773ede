// Copyright Quorvane. All rights reserved.
// Check boxes and radio buttons bound to a value.
//
// A check box shows a check mark for any positive value and the mixed state (a filled
// square) for a negative one; it counts as checked for its button state only at its
// checked value. A click toggles it to 0 from 1 and to 1 from anything else. A radio button
// writes its checked value; a click on one already checked fires its action and writes
// nothing. Clicks on a disabled box do nothing.
#pragma once

#include "ui/values/parameter_button.h"

class CFilterCheckbox : public CFilterParameterButton {
 public:
  static constexpr int kHeight = 16;

  CFilterCheckbox(CGenericControl* parent, const wchar_t* text, std::int32_t* plain);
  CFilterCheckbox(CGenericControl* parent, const wchar_t* text, CValue* record);

  void OnClick(const CPoint& point) override;
  void Paint(ControlDraw& draw) override;
  bool IsChecked() override { return GetValue() == _checkedValue; }

  virtual bool IsRadio() const { return _radio; }
  virtual void SetRadio(bool radio) { _radio = radio; }
  virtual std::int32_t GetCheckedValue() const { return _checkedValue; }
  virtual std::int32_t& CheckedValueRef() { return _checkedValue; }
  virtual void SetCheckedValue(std::int32_t value) { _checkedValue = value; }

 protected:
  // The square box (or circle) at the left edge, centred vertically: 14 units, 12 in the
  // small fonts.
  CRect MarkBox() const;
  // The text 5 units right of the mark, left-aligned on one line.
  void PaintText(ControlDraw& draw, const CRect& mark, ColorWord color);

 private:
  bool _radio = false;
  std::int32_t _checkedValue = 1;
};

class CFilterRadioButton : public CFilterCheckbox {
 public:
  static constexpr int kHeight = 14;

  CFilterRadioButton(CGenericControl* parent, const wchar_t* text, std::int32_t* plain);
  CFilterRadioButton(CGenericControl* parent, const wchar_t* text, CValue* record);

  void OnClick(const CPoint& point) override;
  // Round and shaped button styles paint as a plain button.
  void Paint(ControlDraw& draw) override;
  // Repaints the radio group this button belongs to: from the nearest group start at or
  // before it among its parent's children, up to and including the next group start.
  virtual void RefreshGroup();
};
