// Copyright Quorvane. All rights reserved.
// The window-less component base.
#include "ui/controls/control_component.h"

#include "ui/controls/generic_control.h"

// The owner's client origin is read on each call, so the result follows its changes; without an
// owner the rectangle stays as set.
CRect CControlComponent::GetAbsoluteRect() const {
  CRect r = _rect;
  if (_owner) r.Offset(_owner->GetClientRect().TopLeft());
  return r;
}

bool CControlComponent::ContainsPoint(const CPoint& p) const {
  return ContainsEdgesIncluded(GetAbsoluteRect(), p);
}

// Hands out the address of the owner's string, not a copy, so it must not outlive the owner.
const std::wstring* CControlComponent::GetOwnerText() const { return _owner ? &_owner->GetText() : nullptr; }

std::uint32_t CControlComponent::GetOwnerTextFormat() const { return _owner ? _owner->GetTextFormat() : 0; }

int CControlComponent::GetOwnerFontKind() const { return _owner ? _owner->GetFontIndex() : 0; }
