// Copyright Quorvane. All rights reserved.
// The owner-drawn button that edits one number through the value holder it carries: the
// base of the check boxes, radio buttons and drop-downs bound to preference values.
//
// Every user change takes one path: the control clamps the new value to the holder's
// limits, writes it through the holder, calls NotifyChanged, repaints and then fires its
// click action. NotifyChanged tells the control's dialog (OnValueChanged) when the value
// differs from the last one reported or a write happened since, so returning to the old
// value by two changes is still reported.
#pragma once

#include <cstdint>

#include "ui/buttons/generic_button.h"
#include "ui/values/value_holder.h"

class CFilterParameterButton : public CGenericButton, public CValueHolder {
 public:
  // The last value before any notification: no real value compares equal to it.
  static constexpr std::int32_t kNoLastValue = 0xefff;

  // Bound to a plain int: no notification, the text as tooltip.
  CFilterParameterButton(CGenericControl* parent, const wchar_t* text, std::int32_t* plain, std::int32_t kind);
  // Bound to a record: notifies its dialog, the record's tooltip (or the text when empty).
  CFilterParameterButton(CGenericControl* parent, const wchar_t* text, CValue* record, std::int32_t kind);

  // A wheel turn over it goes to the focused control, when that control wants wheels too.
  bool WheelNeedsFocus() const override { return true; }
  void SetValue(std::int32_t value) override;
  void NotifyChanged() override;

  virtual bool GetDialogRedraw() const { return _dialogRedraw; }
  virtual void SetDialogRedraw(bool redraw) { _dialogRedraw = redraw; }
  virtual bool GetNotify() const { return _notify; }
  virtual bool& NotifyRef() { return _notify; }
  virtual void SetNotify(bool notify) { _notify = notify; }

 protected:
  // The value limited to GetMinimum..GetMaximum (the minimum wins when they cross).
  std::int32_t Clamped(std::int64_t value) const;
  // Writes the clamped value, notifies and repaints: the end of every stepping input.
  void WriteFromUser(std::int64_t value);

 private:
  std::int32_t _lastValue = kNoLastValue;
  bool _changed = true;
  bool _dialogRedraw = false;
  bool _notify;
};
