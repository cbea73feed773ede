// Copyright Quorvane. All rights reserved.
// A control that carries a value edit box over a plain int with limits, as a slider row
// does: it forwards paint, mouse, cursor and keys to the box.
#pragma once

#include <memory>

#include "ui/values/value_edit_box.h"
#include "ui/values/value_holder.h"
#include "values_fixture.h"

namespace qv::ui_test {

class EditBoxOwner : public CGenericControl {
 public:
  EditBoxOwner(CGenericControl* parent, std::int32_t* value, std::int32_t minimum, std::int32_t maximum,
               std::int32_t kind = kDisplayPlain)
      : CGenericControl(parent, L""), holder(value, kind), box(this, &holder) {
    holder.SetFallbackMinimum(minimum);
    holder.SetFallbackMaximum(maximum);
  }
  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  bool AcceptsMouse() const override { return true; }
  void SetRect(const CRect& rect) override {
    CGenericControl::SetRect(rect);
    box.SetRect({0, 0, rect.Width(), rect.Height()});
  }
  void Paint(ControlDraw& draw) override { box.Paint(draw); }
  bool OnKeyDown(std::uint32_t key) override { return box.OnKeyDown(key); }

  CValueHolder holder;
  CValueEditBox box;
};

}  // namespace qv::ui_test
