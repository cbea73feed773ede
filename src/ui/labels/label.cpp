// Copyright Quorvane. All rights reserved.
#include "ui/labels/label.h"

#include "ui/controls/generic_control.h"
#include "ui/draw/win_control_dc.h"

// Draws one line of text inside an owner control. The label's own text and format win when set;
// otherwise the base component's getters answer. Paint resolves both through the same getters on
// every call, so a change on either side shows at the next paint.
const std::wstring* CLabel::GetOwnerText() const {
  return _text.empty() ? CControlComponent::GetOwnerText() : &_text;
}

std::uint32_t CLabel::GetOwnerTextFormat() const {
  return _textFormat == kOwnerFormat ? CControlComponent::GetOwnerTextFormat() : static_cast<std::uint32_t>(_textFormat);
}

void CLabel::Paint(ControlDraw& draw) {
  CGenericControl* owner = GetOwner();
  if (!owner) return;
  ColorWord color = draw.GetTextColor();
  // Disabled is tested first, so a disabled owner under the mouse keeps the disabled colour
  // unlightened.
  if (!owner->IsEnabled()) {
    color = draw.GetDisabledTextColor();
  } else if (owner->IsHovered()) {
    color = ControlDraw::Lighten(color);
  }
  const std::wstring& text = *GetOwnerText();
  CRect rect = GetAbsoluteRect();
  // Without a window to measure on, the text keeps the whole rectangle.
  int width = 0;
  int height = rect.Height();
  WinControlDC::ControlMeasureText(*owner, text, GetOwnerFontKind(), width, height, false);
  rect.top = (rect.top + rect.bottom - height) / 2;
  rect.bottom = rect.top + height;
  draw.DrawTextInRect(text, GetOwnerFontKind(), rect, color, static_cast<int>(GetTextFormat()), owner->IsEnabled(),
                      color, false);
}
