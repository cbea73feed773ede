// Copyright Quorvane. All rights reserved.
// A stand-alone slider control: a caption label beside (or above) a slider bar over a
// value of its own. Every value the bar writes reaches OnValueChanged.
#pragma once

#include <cstdint>

#include "ui/buttons/generic_button.h"
#include "ui/scroll/slider_bar.h"
#include "ui/values/filter_label.h"
#include "util/value_map.h"

class CGenericSlider;

// The binding between the slider's bar and its value: stores like any holder, then tells
// the slider.
class CGenericSliderValueHolder : public CValueHolder {
 public:
  CGenericSliderValueHolder(CValue* value, CGenericSlider* slider)
      : CValueHolder(value, kDisplayPlain), _slider(slider) {}
  void SetValue(std::int32_t value) override;

 private:
  CGenericSlider* _slider;  // not owned: the slider owns this holder
};

class CGenericSlider : public CGenericButton {
 public:
  // A caption size of 0 takes the caption's measured text plus 12.
  CGenericSlider(CGenericControl* parent, const wchar_t* caption, std::int32_t captionSize, bool captionAbove);
  ~CGenericSlider() override;

  virtual void OnValueChanged(std::int32_t) {}

  // Both repaint; the value is kept within the range.
  void SetRange(std::int32_t minimum, std::int32_t maximum);
  void SetValue(std::int32_t value);
  std::int32_t GetValue() { return _holder.GetValue(); }

  // The caption gets its window with the slider's.
  void CreateChildren(bool runHook) override;
  void SetRect(const CRect& rect) override;
  void SetFontIndex(int kind) override;
  void Enable(bool enable) override;
  void Paint(ControlDraw& draw) override;
  void OnLButtonDown(const CPoint& point) override;
  void OnMouseDrag(const CPoint& point) override;
  void OnLButtonUp(const CPoint& point) override;

  CFilterLabel* GetCaptionLabel() const { return _captionLabel; }
  CSliderBar* GetBar() const { return _bar; }

 private:
  CFilterLabel* _captionLabel;
  std::int32_t _captionSize;
  CSliderBar* _bar;
  CValue _value;
  CGenericSliderValueHolder _holder{&_value, this};
  bool _captionAbove;
};
