// Copyright Quorvane. All rights reserved.
#include "ui/rows/track_bar.h"

#include <algorithm>

#include "platform/window/messages.h"

CFilterTrackBar::CFilterTrackBar(CGenericControl* parent, const wchar_t* text, std::int32_t* plain,
                                 const wchar_t* tooltip, std::int32_t minimum, std::int32_t maximum, std::int32_t,
                                 std::int32_t kind)
    : CFilterParameterButton(parent, text, plain, kind) {
  SetFallbackMinimum(minimum);
  SetFallbackMaximum(maximum);
  SetTooltipText(tooltip);
  SetHeight(kHeight);
}

CFilterTrackBar::CFilterTrackBar(CGenericControl* parent, const wchar_t* text, CValue* record, std::int32_t kind)
    : CFilterParameterButton(parent, text, record, kind) {
  SetHeight(kHeight);
}

void CFilterTrackBar::StepBy(std::int32_t delta) { SetValue(Clamped(std::int64_t{GetValue()} + delta)); }

void CFilterTrackBar::ResetValue() {
  // 0 is the rest value of every range that holds it; a range wholly on one side of 0
  // rests at its end nearest to 0, so the reset never writes outside the limits.
  SetValue(Clamped(0));
  SetFocus();
}

void CFilterTrackBar::OnDoubleClick(const CPoint&) {
  if (!IsEnabled()) return;
  ResetValue();
  NotifyChanged();
  Invalidate(true, false);
}

void CFilterTrackBar::OnMouseWheel(const CPoint&, int notches) {
  if (notches == 0) return;
  const std::int32_t step = IsShiftKeyDown() ? kShiftStep : 1;
  StepFromUser(notches > 0 ? step : -step);
}

std::int32_t CFilterTrackBar::ArrowStep(std::uint32_t key) {
  using qv::platform::VK_DOWN;
  using qv::platform::VK_UP;
  if (key != VK_UP && key != VK_DOWN) return 0;
  const std::int32_t step = IsShiftKeyDown() ? kShiftStep : 1;
  return key == VK_UP ? step : -step;
}

bool CFilterTrackBar::OnKeyDown(std::uint32_t key) {
  const std::int32_t step = ArrowStep(key);
  if (step == 0) return false;
  StepFromUser(step);
  return true;
}

void CFilterTrackBar::StepFromUser(std::int32_t delta) {
  StepBy(delta);
  NotifyChanged();
  Invalidate(true, false);
}
