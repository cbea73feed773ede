// Copyright Quorvane. All rights reserved.
#include "ui/scroll/generic_slider.h"

#include <algorithm>

#include "ui/draw/win_control_dc.h"

// Keeps a slider's value, its holder and its bar together, with the caption label laid out beside
// or above the bar. The slider forwards mouse events to the bar, and the bar reaches the value
// through the holder. This override stores first and then calls OnValueChanged, so a subclass that
// reads GetValue there sees the new number. SetRange and SetValue write through the same holder,
// so changes made in code reach OnValueChanged just as those made with the mouse do.
void CGenericSliderValueHolder::SetValue(std::int32_t value) {
  CValueHolder::SetValue(value);
  if (_slider) _slider->OnValueChanged(value);
}

// The bar gets only the address of _holder, which is declared after _bar and so is not yet
// constructed at this point; the bar's constructor must not read through it.
CGenericSlider::CGenericSlider(CGenericControl* parent, const wchar_t* caption, std::int32_t captionSize,
                               bool captionAbove)
    : CGenericButton(parent, L""),
      _captionLabel(static_cast<CFilterLabel*>(Add(new CFilterLabel(this, caption)))),
      _captionSize(captionSize),
      _bar(new CSliderBar(this, &_holder)),
      _captionAbove(captionAbove) {}

// The holder is a member and outlives this body, so the bar never points at a dead holder while it
// is being deleted.
CGenericSlider::~CGenericSlider() { delete _bar; }

void CGenericSlider::SetRange(std::int32_t minimum, std::int32_t maximum) {
  _value.minimum = minimum;
  _value.maximum = maximum;
  const std::int32_t current = _holder.GetValue();
  // The inner max keeps the bounds in order for std::clamp: a range given as 10 to 5 collapses to
  // the single value 10.
  const std::int32_t bounded = std::clamp(current, minimum, std::max(minimum, maximum));
  // A value already inside the new range is not written again, so OnValueChanged stays silent for
  // it.
  if (bounded != current) _holder.SetValue(bounded);
  Invalidate(true, false);
}

void CGenericSlider::SetValue(std::int32_t value) {
  _holder.SetValue(std::clamp(value, _value.minimum, std::max(_value.minimum, _value.maximum)));
  Invalidate(true, false);
}

void CGenericSlider::CreateChildren(bool runHook) {
  CGenericButton::CreateChildren(runHook);
  _captionLabel->CreateChildren(runHook);
}

void CGenericSlider::SetRect(const CRect& rect) {
  CGenericButton::SetRect(rect);
  int textWidth = 0, textHeight = 0;
  WinControlDC::ControlMeasureText(*this, _captionLabel->GetText(), GetFontIndex(), textWidth, textHeight, false);
  const std::int32_t width = rect.Width(), height = rect.Height();
  if (_captionAbove) {
    // With no fixed size, a text 13 high gives a caption strip of 25, and the bar takes the height
    // below it. The label's rectangle is offset by rect's corner, while the bar's is relative to
    // the slider itself.
    const std::int32_t h = _captionSize != 0 ? _captionSize : textHeight + 12;
    _captionLabel->SetRect({rect.left + 8, rect.top, rect.right, rect.top + h});
    _bar->SetRect({8, h, width - 8, height});
  } else {
    const std::int32_t w = _captionSize != 0 ? _captionSize : textWidth + 12;
    // Centres the caption on its measured height: a text 13 high in a slider 21 high starts 4
    // below the top.
    const std::int32_t top = rect.top + (height - textHeight) / 2;
    _captionLabel->SetRect({rect.left, top, rect.left + w, rect.bottom});
    _bar->SetRect({w, 0, width - 8, height});
  }
}

void CGenericSlider::SetFontIndex(int kind) {
  CGenericButton::SetFontIndex(kind);
  _captionLabel->SetFontIndex(kind);
}

void CGenericSlider::Enable(bool enable) {
  CGenericButton::Enable(enable);
  _captionLabel->Enable(enable);
}

void CGenericSlider::Paint(ControlDraw& draw) {
  draw.FillRect(GetClientRect(), GetBackgroundColor(draw));
  _bar->Paint(draw);
}

void CGenericSlider::OnLButtonDown(const CPoint& point) {
  _bar->OnLButtonDown(point);
  Invalidate(true, false);
}

void CGenericSlider::OnMouseDrag(const CPoint& point) {
  _bar->OnMouseDrag(point);
  Invalidate(true, false);
}

void CGenericSlider::OnLButtonUp(const CPoint& point) {
  _bar->OnLButtonUp(point);
  Invalidate(true, false);
}
