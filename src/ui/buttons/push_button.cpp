// Copyright Quorvane. All rights reserved.
#include "ui/buttons/push_button.h"

CPushButton::CPushButton(CGenericControl* parent, const wchar_t* text) : CGenericButton(parent, text) {
  SetTextFormat(kAlignCenter);
}

// A default button without the focus marks itself in a light outline instead of the accent.
ColorWord CPushButton::GetAccentColor(ControlDraw& draw) {
  if (IsDefault() && !HasFocus()) return ControlDraw::Lighten(ControlDraw::Lighten(draw.GetFaceLightColor()));
  return CGenericButton::GetAccentColor(draw);
}
