// Copyright Quorvane. All rights reserved.
// A window-less component that edits its owner's value: it reads and writes through the
// owner's value holder, which the owner sets before the component is used.
#pragma once

#include "ui/controls/control_component.h"
#include "ui/values/value_holder.h"

class CValueComponent : public CControlComponent {
 public:
  CValueComponent(CGenericControl* owner, CValueHolder* holder) : CControlComponent(owner), _holder(holder) {}
  virtual ~CValueComponent() = default;

  virtual CValueHolder* GetValueHolder() const { return _holder; }
  virtual void SetValueHolder(CValueHolder* holder) { _holder = holder; }
  virtual std::int32_t GetValue() const { return _holder->GetValue(); }
  virtual void SetValue(std::int32_t value) { _holder->SetValue(value); }

 private:
  CValueHolder* _holder;
};
