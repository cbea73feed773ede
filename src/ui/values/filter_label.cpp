// Copyright Quorvane. All rights reserved.
#include "ui/values/filter_label.h"

#include "ui/draw/toolkit_variant.h"

// Draws one text over its parent's background, dimmed when disabled, and passes double clicks to a
// linked control when one is set.
CFilterLabel::CFilterLabel(CGenericControl* parent, const wchar_t* text) : CGenericControl(parent, text) {
  SetHeight(kHeight);
  SetTooltipText(GetText().c_str());
}

void CFilterLabel::OnDoubleClick(const CPoint& point) {
  // The link is a bare pointer, so the linked control must outlive this label or be unlinked
  // first.
  if (_linked) _linked->OnDoubleClick(point);
}

void CFilterLabel::Paint(ControlDraw& draw) {
  const CRect client = GetClientRect();
  draw.FillRect(client, GetBackgroundColor(draw));
  const ColorWord color = IsEnabled() ? draw.GetTextColor() : draw.GetDisabledTextColor();
  draw.DrawTextInRect(GetText(), GetFontIndex(), client, color, static_cast<int>(GetTextFormat()), IsEnabled(), color,
                      _multiline);
}

void CFilterLabel::SetText(const wchar_t* text) {
  CGenericControl::SetText(text);
  // Outside the installer the caller must repaint, or use SetTextAndRepaint.
  if (qv::ui::installerVariant()) Invalidate(true, false);
}

void CFilterLabel::SetTextAndRepaint(const wchar_t* text) {
  CGenericControl::SetText(text);
  Invalidate(true, false);
}
