// Copyright Quorvane. All rights reserved.
// The push button: a centred-text button that can be its dialog's default button, which
// shows the focus mark even while another control has the focus.
#pragma once

#include "ui/buttons/generic_button.h"

class CPushButton : public CGenericButton {
 public:
  CPushButton(CGenericControl* parent, const wchar_t* text);

  ColorWord GetAccentColor(ControlDraw& draw) override;
  bool ShowsFocus() override { return HasFocus() || IsDefault(); }

  virtual bool IsDefault() const { return _default; }
  virtual void SetDefault(bool isDefault) { _default = isDefault; }
  // Kept for callers; the toolkit does not read it.
  virtual std::int32_t GetExtraValue() const { return _extraValue; }
  virtual std::int32_t& ExtraValueRef() { return _extraValue; }
  virtual void SetExtraValue(std::int32_t value) { _extraValue = value; }

 private:
  bool _default = false;
  std::int32_t _extraValue = 0;
};
