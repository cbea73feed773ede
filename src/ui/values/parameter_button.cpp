// Copyright Quorvane. All rights reserved.
#include "ui/values/parameter_button.h"

#include <algorithm>

#include "ui/controls/generic_dialog.h"

// Carries user edits from a button to its bound value and on to the dialog. SetValue marks a
// write, and NotifyChanged reports and clears that mark, so it must follow the write.
CFilterParameterButton::CFilterParameterButton(CGenericControl* parent, const wchar_t* text, std::int32_t* plain,
                                               std::int32_t kind)
    : CGenericButton(parent, text), CValueHolder(plain, kind), _notify(false) {}

CFilterParameterButton::CFilterParameterButton(CGenericControl* parent, const wchar_t* text, CValue* record,
                                               std::int32_t kind)
    : CGenericButton(parent, text), CValueHolder(record, kind), _notify(true) {
  std::wstring tooltip;
  GetTooltip(tooltip);
  if (!tooltip.empty()) SetTooltipText(tooltip.c_str());
}

void CFilterParameterButton::SetValue(std::int32_t value) {
  CValueHolder::SetValue(value);
  _changed = true;
}

void CFilterParameterButton::NotifyChanged() {
  const std::int32_t value = GetValue();
  if (_notify && (value != _lastValue || _changed)) {
    if (CGenericDialog* dialog = GetDialog()) dialog->OnValueChanged(0, _dialogRedraw, true);
  }
  // Updated even when notification is off, so turning it on later does not report changes already
  // passed here.
  _lastValue = value;
  _changed = false;
}

std::int32_t CFilterParameterButton::Clamped(std::int64_t value) const {
  // Limits are applied before narrowing: with a maximum of 100, 2147483648 becomes 100 instead of
  // wrapping negative.
  return static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(value, GetMaximum()), GetMinimum()));
}

void CFilterParameterButton::WriteFromUser(std::int64_t value) {
  SetValue(Clamped(value));
  NotifyChanged();
  Invalidate(true, false);
}
