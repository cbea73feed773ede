// Copyright Quorvane. All rights reserved.
// The scroll bar component: two arrows, a track and a thumb as long as the visible share
// of the content, over a value from 0 to its maximum. The value's step field is the page
// (what one track click moves); an arrow moves a quarter page, at least 1. Held arrows
// and track parts repeat on the repeat timer until the button is released.
#pragma once

#include <array>
#include <cstdint>

#include "ui/values/value_component.h"
#include "util/timer.h"

// The parts along the bar; track parts and thumb are empty when the track is too short.
struct ScrollBarParts {
  CRect firstArrow;
  CRect secondArrow;
  CRect trackBefore;
  CRect thumb;
  CRect trackAfter;
  std::int32_t trackStart = 0;   // along the axis
  std::int32_t trackLength = 0;  // between the arrows
  std::int32_t thumbLength = 0;
};

inline constexpr std::int32_t kScrollArrowSize = 17;
inline constexpr std::int32_t kScrollMinimumTrack = 18;
inline constexpr std::int32_t kScrollMinimumThumb = 8;

// A maximum of 0 or below keeps the thumb at the track's start.
ScrollBarParts LayoutScrollBar(const CRect& bar, bool horizontal, std::int32_t value, std::int32_t maximum);

// The arrow's triangle inside its w x h box, relative to the box: the second arrow points
// right (horizontal) or down, the first one the other way.
std::array<CPoint, 3> ArrowTriangle(std::int32_t w, std::int32_t h, bool horizontal, bool second);

class CScrollBar : public CValueComponent, public qv::util::CTimerRepeatable {
 public:
  CScrollBar(CGenericControl* view, CValueHolder* holder, bool horizontal);

  void Paint(ControlDraw& draw) override;
  void OnLButtonDown(const CPoint& point) override;
  void OnLButtonUp(const CPoint& point) override;
  void OnMouseDrag(const CPoint& point) override;
  void OnRepeat() override;

  bool IsHorizontal() const { return _horizontal; }
  // The thumb is dragged or an arrow or track part is held.
  bool IsHeld() const;
  ScrollBarParts GetParts();

 private:
  std::int32_t Page();
  std::int32_t Along(const CPoint& p) const { return _horizontal ? p.x : p.y; }
  void StepHeldParts();
  void PaintBox(ControlDraw& draw, const CRect& box, bool held);
  void PaintArrow(ControlDraw& draw, const CRect& box, bool held, bool second);
  void PaintGrip(ControlDraw& draw, const CRect& thumb, ColorWord color);

  bool _horizontal;
  bool _draggingThumb = false;
  std::int32_t _grabOffset = 0;
  bool _pressedFirstArrow = false;
  bool _pressedSecondArrow = false;
  bool _pressedTrackBefore = false;
  bool _pressedTrackAfter = false;
  qv::util::CRepeatTimer _repeatTimer{this};
};
