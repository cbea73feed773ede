// Copyright Quorvane. All rights reserved.
#include "ui/scroll/scroll_bar.h"

#include <algorithm>
#include <array>

#include "ui/controls/generic_control.h"

namespace {

// A span [from, to) along the axis across the bar's full thickness.
CRect Span(const CRect& bar, bool horizontal, std::int32_t from, std::int32_t to) {
  return horizontal ? CRect{from, bar.top, to, bar.bottom} : CRect{bar.left, from, bar.right, to};
}

// Takes 64 bits so that callers can add a step or scale a position before the limits are applied.
// A negative maximum counts as 0, which leaves 0 as the single allowed result.
std::int32_t ClampValue(std::int64_t value, std::int32_t maximum) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::max(maximum, 0)));
}

}  // namespace

std::array<CPoint, 3> ArrowTriangle(std::int32_t w, std::int32_t h, bool horizontal, bool second) {
  std::array<CPoint, 3> points;
  // The standard square box uses fixed points; other sizes are built from thirds along the axis
  // and quarters across it.
  if (w == kScrollArrowSize && h == kScrollArrowSize) {
    points = horizontal ? std::array<CPoint, 3>{CPoint{6, 4}, {6, 12}, {10, 8}}
                        : std::array<CPoint, 3>{CPoint{4, 6}, {12, 6}, {8, 10}};
  } else if (horizontal) {
    // For a box 12 wide and 16 high this gives (4,4), (4,11) and the tip at (7,8).
    points = {CPoint{w / 3, h / 4}, {w / 3, h - h / 4 - 1}, {w - w / 3 - 1, h / 2}};
  } else {
    points = {CPoint{w / 4, h / 3}, {w - w / 4 - 1, h / 3}, {w / 2, h - h / 3 - 1}};
  }
  // The first arrow points back: mirrored across the box.
  if (!second) {
    // Only the coordinate along the axis is flipped. In a 17 wide box x becomes 16 - x, so the tip
    // moves from 10 to 6 and the base from 6 to 10.
    for (CPoint& p : points) (horizontal ? p.x : p.y) = (horizontal ? w : h) - 1 - (horizontal ? p.x : p.y);
  }
  return points;
}

ScrollBarParts LayoutScrollBar(const CRect& bar, bool horizontal, std::int32_t value, std::int32_t maximum) {
  ScrollBarParts parts;
  const std::int32_t start = horizontal ? bar.left : bar.top;
  const std::int32_t end = horizontal ? bar.right : bar.bottom;
  const std::int32_t length = end - start;
  // On a short bar the arrows share the length: 20 gives two arrows of 10 and no track.
  const std::int32_t arrow = std::min(length / 2, kScrollArrowSize);
  parts.firstArrow = Span(bar, horizontal, start, start + arrow);
  parts.secondArrow = Span(bar, horizontal, end - arrow, end);
  const std::int32_t track = length - 2 * arrow;
  // Returning here leaves trackLength at 0 and the track rectangles empty, so only the arrows can
  // be drawn or pressed. With full arrows this happens below a length of 52.
  if (track < kScrollMinimumTrack) return parts;
  // 64-bit: a long content makes the products exceed 32 bits.
  const std::int64_t max = std::max(maximum, 0);
  // The length of the bar stands for the visible part and length + max for the whole content. A
  // bar of 134 has a track of 100; with a maximum of 134 the thumb is 100 * 134 / 268 = 50. A
  // maximum of 0 makes the thumb fill the track.
  const auto thumb = static_cast<std::int32_t>(
      std::max<std::int64_t>(std::int64_t{track} * length / (length + max), kScrollMinimumThumb));
  // Maps the value onto the room the thumb leaves free: in the same example, value 67 gives 67 *
  // 50 / 134 = 25. The test for 0 also avoids a division by zero.
  const std::int32_t offset =
      max == 0 ? 0 : static_cast<std::int32_t>(std::int64_t{ClampValue(value, maximum)} * (track - thumb) / max);
  const std::int32_t trackStart = start + arrow;
  parts.trackStart = trackStart;
  parts.trackLength = track;
  parts.thumbLength = thumb;
  parts.trackBefore = Span(bar, horizontal, trackStart, trackStart + offset);
  parts.thumb = Span(bar, horizontal, trackStart + offset, trackStart + offset + thumb);
  parts.trackAfter = Span(bar, horizontal, trackStart + offset + thumb, end - arrow);
  return parts;
}

CScrollBar::CScrollBar(CGenericControl* view, CValueHolder* holder, bool horizontal)
    : CValueComponent(view, holder), _horizontal(horizontal) {}

// CScrollableView asks this to keep sending drags and the release to a bar after the pointer has
// left it.
bool CScrollBar::IsHeld() const {
  return _draggingThumb || _pressedFirstArrow || _pressedSecondArrow || _pressedTrackBefore || _pressedTrackAfter;
}

// Computed anew from the current rectangle and value on each call, so presses, drags and painting
// work from the same geometry. A holder must be set before the call.
ScrollBarParts CScrollBar::GetParts() {
  CValueHolder* holder = GetValueHolder();
  return LayoutScrollBar(GetAbsoluteRect(), _horizontal, holder->GetValue(), holder->GetMaximum());
}

// Without a record the page is 0: the arrows still move by 1, but the track parts then move
// nothing.
std::int32_t CScrollBar::Page() {
  const CValue* record = GetValueHolder()->GetValueRecord();
  return record ? record->step : 0;
}

void CScrollBar::StepHeldParts() {
  CValueHolder* holder = GetValueHolder();
  const std::int64_t page = Page();
  // A page of 100 gives an arrow step of 25, a page of 3 gives 1.
  const std::int64_t arrowStep = std::max<std::int64_t>(1, page / 4);
  std::int64_t delta = 0;
  if (_pressedFirstArrow) delta -= arrowStep;
  if (_pressedSecondArrow) delta += arrowStep;
  if (_pressedTrackBefore) delta -= page;
  if (_pressedTrackAfter) delta += page;
  // A press on the thumb ends here, so it neither writes the value nor reports a change.
  if (delta == 0) return;
  // delta is 64-bit, so the sum cannot overflow before it is clamped to the limits.
  holder->SetValue(ClampValue(holder->GetValue() + delta, holder->GetMaximum()));
  holder->NotifyChanged();
}

void CScrollBar::OnLButtonDown(const CPoint& point) {
  const ScrollBarParts parts = GetParts();
  _pressedFirstArrow = parts.firstArrow.ContainsPoint(point);
  _pressedSecondArrow = parts.secondArrow.ContainsPoint(point);
  _pressedTrackBefore = parts.trackBefore.ContainsPoint(point);
  _pressedTrackAfter = parts.trackAfter.ContainsPoint(point);
  if (parts.thumb.ContainsPoint(point)) {
    _draggingThumb = true;
    // Remembers how far into the thumb the press fell, so that the thumb does not jump under the
    // pointer: a thumb starting at 42 and pressed at 50 keeps an offset of 8.
    _grabOffset = Along(point) - Along(parts.thumb.TopLeft());
  }
  // The thumb needs no timer because it moves with the drag events.
  if (_pressedFirstArrow || _pressedSecondArrow || _pressedTrackBefore || _pressedTrackAfter) {
    _repeatTimer.StartRepeat();
  }
  // The first step happens at once, after the flags it reads have been set; OnRepeat makes the
  // later ones.
  StepHeldParts();
}

void CScrollBar::OnRepeat() {
  StepHeldParts();
  // The timer runs without a mouse event, so nothing else here would ask the owner to show the new
  // position.
  if (GetOwner()) GetOwner()->Invalidate(true, false);
}

void CScrollBar::OnMouseDrag(const CPoint& point) {
  if (!_draggingThumb) return;
  const ScrollBarParts parts = GetParts();
  // The distance the thumb can travel. It is 0 when the track is too short or the thumb fills it,
  // and the check below then prevents a division by zero.
  const std::int64_t room = parts.trackLength - parts.thumbLength;
  if (room <= 0) return;
  CValueHolder* holder = GetValueHolder();
  const std::int64_t along = std::clamp<std::int64_t>(Along(point) - _grabOffset - parts.trackStart, 0, room);
  // The reverse of the offset in LayoutScrollBar: with a room of 50 and a maximum of 134, a thumb
  // start 25 into the track gives 25 * 134 / 50 = 67.
  holder->SetValue(ClampValue(along * std::max(holder->GetMaximum(), 0) / room, holder->GetMaximum()));
  holder->NotifyChanged();
}

// Clears every held state wherever the release falls; a flag left set would keep IsHeld true.
void CScrollBar::OnLButtonUp(const CPoint&) {
  _draggingThumb = false;
  _pressedFirstArrow = _pressedSecondArrow = _pressedTrackBefore = _pressedTrackAfter = false;
  _repeatTimer.StopRepeat();
}

// A held box is filled flat and outlined in the normal colour; a free one gets a gradient and the
// held colour as its outline.
void CScrollBar::PaintBox(ControlDraw& draw, const CRect& box, bool held) {
  const ColorWord normal = ControlDraw::Darken(draw.GetListBackgroundColor());
  const ColorWord heldColor = draw.MakeColor(0x3FFF, 0x3FFF, 0x3FFF);
  if (held) {
    draw.FillRect(box, ControlDraw::Lighten(heldColor));
  } else {
    draw.GradientFillRect(box, ControlDraw::Lighten(ControlDraw::Lighten(normal)), ControlDraw::Lighten(normal),
                          _horizontal);
  }
  draw.DrawRect(box, held ? normal : heldColor);
}

void CScrollBar::PaintArrow(ControlDraw& draw, const CRect& box, bool held, bool second) {
  PaintBox(draw, box, held);
  const std::array<CPoint, 3> shape = ArrowTriangle(box.Width(), box.Height(), _horizontal, second);
  // The fourth point repeats the first to close the outline, while the polygon fill uses only the
  // first three.
  std::array<CPoint, 4> outline{};
  for (std::size_t i = 0; i < shape.size(); ++i) outline[i] = {box.left + shape[i].x, box.top + shape[i].y};
  outline[3] = outline[0];
  const ColorWord normal = ControlDraw::Darken(draw.GetListBackgroundColor());
  const ColorWord heldColor = draw.MakeColor(0x3FFF, 0x3FFF, 0x3FFF);
  draw.FillPolygon(std::span<const CPoint>(outline.data(), 3), held ? normal : draw.GetFallbackColor());
  draw.DrawPolylineGdi(outline, held ? normal : heldColor);
}

void CScrollBar::Paint(ControlDraw& draw) {
  CValueHolder* holder = GetValueHolder();
  // With nothing to scroll the bar paints nothing at all, not even its background.
  if (!holder || holder->GetMaximum() <= 0) return;
  const ScrollBarParts parts = GetParts();
  draw.FillRect(GetAbsoluteRect(), draw.GetBlack());
  const ColorWord normal = ControlDraw::Darken(draw.GetListBackgroundColor());
  const ColorWord heldColor = draw.MakeColor(0x3FFF, 0x3FFF, 0x3FFF);
  PaintArrow(draw, parts.firstArrow, _pressedFirstArrow, false);
  PaintArrow(draw, parts.secondArrow, _pressedSecondArrow, true);
  if (parts.trackLength == 0) return;
  draw.FillRect(parts.trackBefore, _pressedTrackBefore ? heldColor : normal);
  draw.FillRect(parts.trackAfter, _pressedTrackAfter ? heldColor : normal);
  PaintBox(draw, parts.thumb, _draggingThumb);
  PaintGrip(draw, parts.thumb, _draggingThumb ? normal : heldColor);
}

// Draws three short lines across the thumb, 4 apart around its centre. On a thumb 17 thick they
// run from 4 to 12, leaving an equal margin on both sides.
void CScrollBar::PaintGrip(ControlDraw& draw, const CRect& thumb, ColorWord color) {
  const CPoint centre{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  for (int i = -1; i <= 1; ++i) {
    CPoint a, b;
    if (_horizontal) {
      a = {centre.x + 4 * i, thumb.top + 4};
      b = {centre.x + 4 * i, thumb.bottom - 5};
    } else {
      a = {thumb.left + 4, centre.y + 4 * i};
      b = {thumb.right - 5, centre.y + 4 * i};
    }
    // On a short thumb the outer lines may miss it, and those are left out.
    if (thumb.ContainsPoint(a) && thumb.ContainsPoint(b)) draw.DrawLine(a, b, color);
  }
}
