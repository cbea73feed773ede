// Copyright Quorvane. All rights reserved.
#include "ui/values/filter_checkbox.h"

#include <array>

namespace {

constexpr int kMarkSize = 14;
constexpr int kSmallMarkSize = 12;
constexpr int kTextGap = 5;

bool IsSmallFont(int kind) { return kind == 7 || kind == 8 || kind == 9; }

CRect Inset(const CRect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The check mark's three points inside the box: two strokes P1-P2-P3.
std::array<CPoint, 3> CheckMarkPoints(const CRect& box) {
  // Both strokes come out at 45 degrees. For a box from 0,0 to 14,14 the inset is 2 to 12, m is 2
  // + 11 / 2 = 7 and k is 11 / 8 = 1, which gives the points 2,7, then 5,10, then 11,4: three
  // units down to the right, then six up.
  const CRect r = Inset(box, 2);
  const int s = box.Width();
  const int m = r.top + (s - 3) / 2;
  const int k = (s - 3) / 8;
  return {CPoint{r.left + k - 1, m}, CPoint{r.left + r.bottom - m - 2, r.bottom - k - 1},
          CPoint{r.right - k, r.left + 2 * r.bottom - m - r.right - 3}};
}

void DrawStrokes(ControlDraw& draw, const std::array<CPoint, 3>& p, ColorWord color) {
  draw.DrawLine(p[0], p[1], color);
  draw.DrawLine(p[1], p[2], color);
}

// Three passes make the mark bold: as computed, drawn inwards by one unit, and one lower.
void DrawCheckMark(ControlDraw& draw, const CRect& box, ColorWord color) {
  const std::array<CPoint, 3> p = CheckMarkPoints(box);
  DrawStrokes(draw, p, color);
  DrawStrokes(draw, {CPoint{p[0].x + 1, p[0].y}, CPoint{p[1].x, p[1].y - 1}, CPoint{p[2].x - 1, p[2].y}}, color);
  DrawStrokes(draw, {CPoint{p[0].x, p[0].y + 1}, CPoint{p[1].x, p[1].y + 1}, CPoint{p[2].x, p[2].y + 1}}, color);
}

}  // namespace

CFilterCheckbox::CFilterCheckbox(CGenericControl* parent, const wchar_t* text, std::int32_t* plain)
    : CFilterParameterButton(parent, text, plain, kDisplayPlain) {
  SetHeight(kHeight);
}

CFilterCheckbox::CFilterCheckbox(CGenericControl* parent, const wchar_t* text, CValue* record)
    : CFilterParameterButton(parent, text, record, kDisplayPlain) {
  SetHeight(kHeight);
}

// A radio button that already holds its checked value reports the click but no change. A plain
// checkbox goes from 1 to 0 and from anything else, the mixed state included, to 1. The base class
// handles the click last, after the new value is stored and announced.
void CFilterCheckbox::OnClick(const CPoint& point) {
  if (!IsEnabled()) return;
  if (_radio) {
    if (GetValue() == _checkedValue) {
      CGenericButton::OnClick(point);
      return;
    }
    SetValue(_checkedValue);
  } else {
    SetValue(GetValue() == 1 ? 0 : 1);
  }
  NotifyChanged();
  Invalidate(true, false);
  CGenericButton::OnClick(point);
}

// Flush left and centred vertically: in a client area 20 high, the 14-unit mark starts at (20 -
// 14) / 2 = 3. The radio button uses the same square for its circle, and the label starts from its
// right edge.
CRect CFilterCheckbox::MarkBox() const {
  const CRect client = GetClientRect();
  const int size = IsSmallFont(GetFontIndex()) ? kSmallMarkSize : kMarkSize;
  const int top = (client.top + client.bottom - size) / 2;
  return {client.left, top, client.left + size, top + size};
}

void CFilterCheckbox::PaintText(ControlDraw& draw, const CRect& mark, ColorWord color) {
  const CRect client = GetClientRect();
  const CRect textRect{mark.right + kTextGap, client.top, client.right, client.bottom};
  draw.DrawTextInRect(GetText(), GetFontIndex(), textRect, color, kAlignLeft, IsEnabled(), color, false);
}

void CFilterCheckbox::Paint(ControlDraw& draw) {
  const bool enabled = IsEnabled();
  draw.FillRect(GetClientRect(), GetBackgroundColor(draw));
  const CRect box = MarkBox();
  draw.DrawRect(box, draw.GetFallbackColor());
  const ColorWord inside = draw.GetBrightTextColor();
  // Inset by one so that the outline just drawn stays visible around the filling.
  draw.FillRect(Inset(box, 1), enabled ? inside : ControlDraw::Darken(inside));
  const std::int32_t value = GetValue();
  // The sign picks the mark: positive draws the check, negative a filled square for the mixed
  // state, and zero leaves the box empty. Inset by 3, the square in a 14-unit box is 8 wide.
  if (value > 0) {
    DrawCheckMark(draw, box, enabled ? draw.GetFallbackColor() : draw.GetRole9Color());
  } else if (value < 0) {
    draw.FillRect(Inset(box, 3), enabled ? draw.GetRole9Color() : draw.GetFrameColor());
  }
  PaintText(draw, box, enabled ? ControlDraw::Lighten(draw.GetTextColor()) : draw.GetDisabledTextColor());
}

CFilterRadioButton::CFilterRadioButton(CGenericControl* parent, const wchar_t* text, std::int32_t* plain)
    : CFilterCheckbox(parent, text, plain) {
  SetRadio(true);
  SetHeight(kHeight);
}

CFilterRadioButton::CFilterRadioButton(CGenericControl* parent, const wchar_t* text, CValue* record)
    : CFilterCheckbox(parent, text, record) {
  SetRadio(true);
  SetHeight(kHeight);
}

// The base call repaints this button alone, so the rest of its group is refreshed here after the
// value has been stored.
void CFilterRadioButton::OnClick(const CPoint& point) {
  CFilterCheckbox::OnClick(point);
  RefreshGroup();
}

// Finds the last group start at or before this button and repaints from there. Among siblings A,
// b, C, d, E, with A, C and E starting groups and d being this button, the start is C. Without a
// group start before it, nothing is repainted.
void CFilterRadioButton::RefreshGroup() {
  CGenericControl* parent = GetParent();
  if (!parent) return;
  CGenericControl* start = nullptr;
  for (CGenericControl* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) {
    // Tested before the check for this button, so that a button which starts its own group is
    // found as the start.
    if (c->IsGroupStart()) start = c;
    if (c == this) break;
  }
  if (!start) return;
  for (CGenericControl* c = start; c; c = c->GetNextSibling()) {
    c->Invalidate(true, false);
    // The start is exempt, or the loop would end on its first step. The control that opens the
    // next group is repainted before the loop stops at it.
    if (c != start && c->IsGroupStart()) break;
  }
}

void CFilterRadioButton::Paint(ControlDraw& draw) {
  const std::int32_t style = GetButtonStyle();
  // These two styles are drawn entirely by the base button, without a circle.
  if (style == kButtonStyleRound || style == kButtonStyleShaped) {
    CGenericButton::Paint(draw);
    return;
  }
  const bool enabled = IsEnabled();
  const bool hovered = IsHovered();
  draw.FillRect(GetClientRect(), GetBackgroundColor(draw));
  const CRect circle = MarkBox();
  // A full disc in the outline colour, then a smaller one over it, leaves a ring one unit wide.
  // The dot of a checked button is inset by 3, so it is 8 wide in a 14-unit circle.
  draw.FillEllipse(circle, draw.GetFallbackColor(), false, false);
  ColorWord inside = draw.GetBrightTextColor();
  // Being disabled takes precedence over hovering, both here and for the label colour below.
  if (!enabled) {
    inside = ControlDraw::Darken(inside);
  } else if (hovered) {
    inside = ControlDraw::Lighten(inside);
  }
  draw.FillEllipse(Inset(circle, 1), inside, false, false);
  if (IsChecked()) draw.FillEllipse(Inset(circle, 3), enabled ? draw.GetFallbackColor() : draw.GetRole9Color(), false, false);
  ColorWord text = draw.GetTextColor();
  if (!enabled) {
    text = draw.GetDisabledTextColor();
  } else if (hovered) {
    text = ControlDraw::Lighten(text);
  }
  PaintText(draw, circle, text);
}
