// Copyright Quorvane. All rights reserved.
// The track bar: a parameter button whose value the user steps with the arrow keys and the
// wheel, one at a time or ten at a time with Shift, and sends back to its rest value with a
// double-click. Every step is clamped to the holder's limits before it is written, then
// reported through NotifyChanged and repainted, like every other value-bound control.
#pragma once

#include <cstdint>

#include "ui/values/parameter_button.h"

class CFilterTrackBar : public CFilterParameterButton {
 public:
  static constexpr int kHeight = 21;
  // Shift multiplies a key or wheel step by this.
  static constexpr std::int32_t kShiftStep = 10;

  // Bound to a plain int with the limits it allows (the holder's fallback limits) and its
  // own tooltip; `unused` is accepted for the callers' argument lists and ignored.
  CFilterTrackBar(CGenericControl* parent, const wchar_t* text, std::int32_t* plain, const wchar_t* tooltip,
                  std::int32_t minimum, std::int32_t maximum, std::int32_t unused, std::int32_t kind);
  CFilterTrackBar(CGenericControl* parent, const wchar_t* text, CValue* record, std::int32_t kind);

  // Writes value + delta, clamped; reports nothing.
  virtual void StepBy(std::int32_t delta);
  // The rest value: the minimum when the range lies above 0, else 0 (the maximum when the
  // range lies below 0); takes the keyboard focus.
  virtual void ResetValue();

  void OnDoubleClick(const CPoint& point) override;
  void OnMouseWheel(const CPoint& point, int notches) override;
  // Up and Down step; every other key is left to others.
  bool OnKeyDown(std::uint32_t key) override;

 protected:
  // The arrow keys' step (+1 / -1, times ten with Shift), or 0 for any other key.
  static std::int32_t ArrowStep(std::uint32_t key);
  // Steps, reports and repaints: the end of a key or wheel step.
  void StepFromUser(std::int32_t delta);
};
