// Copyright Quorvane. All rights reserved.
// A spacer: a control without a native window that only takes room in its container's
// layout (CGenericContainer::AddSpacer).
#pragma once

#include "ui/controls/generic_control.h"

class CBlankControl : public CGenericControl {
 public:
  explicit CBlankControl(CGenericControl* parent) : CGenericControl(parent, nullptr) {}
};
