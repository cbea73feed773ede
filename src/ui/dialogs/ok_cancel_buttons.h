// Copyright Quorvane. All rights reserved.
// The push buttons that close their dialog when clicked: OK asks the dialog's OnOK and
// ends it with 1, Cancel asks OnCancel and ends it with 2. A dialog that refuses stays
// open; a button outside a toolkit dialog does nothing.
#pragma once

#include "ui/buttons/push_button.h"

class COKButton : public CPushButton {
 public:
  COKButton(CGenericControl* parent, const wchar_t* text) : CPushButton(parent, text) {}
  void OnClick(const CPoint& point) override;
};

class CCancelButton : public CPushButton {
 public:
  CCancelButton(CGenericControl* parent, const wchar_t* text) : CPushButton(parent, text) {}
  void OnClick(const CPoint& point) override;
};
