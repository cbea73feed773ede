// Copyright Quorvane. All rights reserved.
#include "ui/scroll/slider_bar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "ui/controls/generic_control.h"

namespace {

// Halves go up for negative numbers too: -2.5 becomes -2, where std::round would give -3. Rounding
// therefore behaves alike on both sides of 0.
std::int32_t RoundHalfUp(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

}  // namespace

// Maps the value linearly onto the axis: with start 10, length 200 and a range of 0 to 100, value
// 25 lands at 60. An empty or reversed range puts the thumb at the start.
std::int32_t CSliderBar::PositionOf(std::int32_t start, std::int32_t length) {
  CValueHolder* holder = GetValueHolder();
  const double minimum = holder->GetMinimum();
  // Subtracted as doubles, since the span between two 32-bit limits may not fit in 32 bits.
  const double range = static_cast<double>(holder->GetMaximum()) - minimum;
  if (range <= 0) return start;
  return RoundHalfUp(start + length * (holder->GetValue() - minimum) / range);
}

// The reverse of PositionOf, with along measured from the start: 50 of 200 over 0 to 100 gives 25.
// A bar without length or an empty range gives the minimum, which also avoids a division by zero.
std::int32_t CSliderBar::ValueAt(std::int32_t along, std::int32_t length) {
  CValueHolder* holder = GetValueHolder();
  const std::int32_t minimum = holder->GetMinimum();
  const std::int32_t maximum = holder->GetMaximum();
  if (length <= 0 || maximum <= minimum) return minimum;
  const double v = minimum + (static_cast<double>(maximum) - minimum) * along / length;
  // Clamped before the cast, so a pointer dragged beyond either end gives that end's value.
  return static_cast<std::int32_t>(std::clamp<double>(std::floor(v + 0.5), minimum, maximum));
}

// Both presses and drags write through here. The report follows the write, so whoever is notified
// finds the new value in the holder.
void CSliderBar::Store(std::int32_t value) {
  CValueHolder* holder = GetValueHolder();
  holder->SetValue(value);
  holder->NotifyChanged();
}

bool CSliderBar::OwnerEnabled() const { return GetOwner() && GetOwner()->IsEnabled(); }

std::int32_t CSliderBar::GetThumbCentre() {
  const CRect r = GetAbsoluteRect();
  return PositionOf(r.left, r.Width());
}

std::int32_t CSliderBar::ValueFromX(std::int32_t x) {
  const CRect r = GetAbsoluteRect();
  return ValueAt(x - r.left, r.Width());
}

// The thumb's centre can stand on either end of the bar, so half of it hangs over; the area is
// widened by that half to keep the thumb reachable there. Edges count as inside.
bool CSliderBar::ContainsPoint(const CPoint& point) const {
  CRect r = GetAbsoluteRect();
  r.left -= GetThumbSize() / 2;
  r.right += GetThumbSize() / 2;
  return r.left <= point.x && point.x <= r.right && r.top <= point.y && point.y <= r.bottom;
}

void CSliderBar::OnLButtonDown(const CPoint& point) {
  const std::int32_t centre = GetThumbCentre();
  // A press beside the thumb moves it straight to the pointer, and with no offset a following drag
  // keeps it centred there.
  if (std::abs(point.x - centre) > GetThumbSize() / 2) {
    _grabOffset = 0;
    Store(ValueFromX(point.x));
    return;
  }
  // A press on the thumb off its centre leaves the value alone and only records the offset. A
  // press on the exact centre stores and reports a value at once.
  _grabOffset = point.x - centre;
  if (_grabOffset == 0) Store(ValueFromX(point.x));
}

// Takes the offset off first so the thumb keeps its place under the pointer: with the centre at 60
// and a press at 63, a drag to 73 is read as 70.
void CSliderBar::OnMouseDrag(const CPoint& point) { Store(ValueFromX(point.x - _grabOffset)); }

void CSliderBar::OnLButtonUp(const CPoint&) { _grabOffset = 0; }

void CSliderBar::Paint(ControlDraw& draw) {
  CGenericControl* owner = GetOwner();
  if (!owner) return;
  const CRect r = GetAbsoluteRect();
  const std::int32_t cy = (r.top + r.bottom) / 2;
  CRect band{r.left + 1, cy - 1, r.right, cy + 3};
  draw.DrawFrame(band, false, false, owner->GetBackgroundColor(draw));
  const CRect inside{r.left + 2, cy, r.right - 1, cy + 2};
  const std::int32_t middle = (inside.left + inside.right) / 2;
  const CRect leftPart{inside.left, inside.top, middle - 10, inside.bottom};
  const CRect rightPart{middle + 10, inside.top, inside.right, inside.bottom};
  // In automatic mode a range that starts at 0 is coloured from the left, while any other minimum
  // gets the two-sided colouring around the middle.
  const bool fromLeft = _fillMode == kSliderFillFromLeft ||
                        (_fillMode == kSliderFillAuto && GetValueHolder()->GetMinimum() == 0);
  if (!owner->IsEnabled()) {
    draw.FillRect(inside, draw.GetRole9Color());
  } else if (fromLeft) {
    draw.GradientFillRect(inside, _fillColour, _baseColour, false);
  } else if (_fillMode == kSliderFillAuto) {
    // The whole strip is filled first because the two gradients stop 10 short of the middle on
    // each side; the gap between them keeps this colour.
    draw.FillRect(inside, _fillColour);
    draw.GradientFillRect(leftPart, _fillColour, _baseColour, false);
    draw.GradientFillRect(rightPart, _baseColour, _fillColour, false);
  } else if (_fillMode == kSliderFillThroughEnd) {
    draw.FillRect(inside, _endColour);
    draw.GradientFillRect(leftPart, _endColour, _baseColour, false);
    draw.GradientFillRect(rightPart, _fillColour, _endColour, false);
  }
  const std::int32_t x = GetThumbCentre();
  const std::int32_t y = cy + 1;
  // A pointed shape with its tip up at y - 5. The last point repeats the first to close the
  // outline, so the fill below takes only five.
  const std::array<CPoint, 6> thumb{CPoint{x, y - 5}, {x + 4, y - 1}, {x + 4, y + 5},
                                    {x - 4, y + 5},   {x - 4, y - 1}, {x, y - 5}};
  const std::span<const CPoint> face(thumb.data(), 5);
  draw.FillPolygon(face, owner->IsEnabled() ? draw.GetBrightTextColor() : draw.GetCheckedFaceColor());
  if (owner->IsEnabled()) {
    draw.GradientFillRect({x - 3, y, x + 4, y + 4}, draw.GetBrightTextColor(), draw.GetFaceLightColor(), true);
  }
  draw.DrawPolylineGdi(thumb, draw.GetFrameInnerColor());
}

CSliderBarTouch::CSliderBarTouch(CGenericControl* owner, CValueHolder* holder) : CSliderBar(owner, holder) {
  // Paint shows this mode as one flat colour, so gradients appear only once another mode is set.
  SetFillMode(kSliderFillPlain);
}

std::int32_t CSliderBarTouch::GetThumbCentre() {
  const CRect r = GetAbsoluteRect();
  // The centre's travel is inset by half a diameter at each end, which keeps the thumb within the
  // bar: with a diameter of 20 and a width of 220 it runs from 10 to 210.
  return PositionOf(r.left + _thumbDiameter / 2, r.Width() - _thumbDiameter);
}

// Must use the same inset as GetThumbCentre, or the thumb would not settle under the pointer. In
// that example, over 0 to 100, x 60 is 50 into a travel of 200 and gives 25. A bar no wider than
// the thumb gives the minimum.
std::int32_t CSliderBarTouch::ValueFromX(std::int32_t x) {
  const CRect r = GetAbsoluteRect();
  return ValueAt(x - _thumbDiameter / 2 - r.left, r.Width() - _thumbDiameter);
}

void CSliderBarTouch::Paint(ControlDraw& draw) {
  CGenericControl* owner = GetOwner();
  if (!owner) return;
  const CRect r = GetAbsoluteRect();
  const std::int32_t cy = (r.top + r.bottom) / 2;
  const std::int32_t d = _thumbDiameter;
  // Adding d after halving keeps the full height for odd sizes: 21 runs from cy - 10 to cy + 11.
  // The thumb's circle below is built the same way.
  const CRect band{r.left, cy - d / 2, r.right, cy - d / 2 + d};
  const bool enabled = owner->IsEnabled();
  const std::int32_t mode = GetFillMode();
  if (!enabled || mode == kSliderFillPlain) {
    draw.FillRoundRect(band, enabled ? draw.GetFaceShadeColor() : draw.GetRole9Color(), d, false);
  } else {
    draw.FillRoundRect(band, GetBaseColour(), d, false);
    // Automatic mode follows the same rule as in CSliderBar::Paint: a minimum of 0 gives one
    // gradient from end to end, any other a blend that returns to the base colour.
    if (mode == kSliderFillFromLeft || (mode == kSliderFillAuto && GetValueHolder()->GetMinimum() == 0)) {
      draw.FillRoundRectGradient(band, GetBaseColour(), GetFillColour(), kGradientHorizontal, d);
    } else if (mode == kSliderFillAuto) {
      draw.FillRoundRectBlend(band, GetBaseColour(), GetFillColour(), GetBaseColour(), kGradientHorizontal, d);
    } else {
      draw.FillRoundRectBlend(band, GetBaseColour(), GetEndColour(), GetFillColour(), kGradientHorizontal, d);
    }
  }
  if (enabled) draw.DrawRoundRect(band, ControlDraw::Lighten(draw.GetFaceLightColor()), d);
  const std::int32_t x = GetThumbCentre();
  const std::int32_t size = GetThumbSize();
  // Drawn after the band so that the thumb covers it.
  const CRect circle{x - size / 2, cy - size / 2, x - size / 2 + size, cy - size / 2 + size};
  draw.FillEllipse(circle, enabled ? draw.GetBrightTextColor() : draw.GetCheckedFaceColor(), false, false);
  if (enabled) draw.DrawEllipse(circle, ControlDraw::Darken(GetBaseColour()));
}
