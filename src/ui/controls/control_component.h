// Copyright Quorvane. All rights reserved.
// A window-less piece of a control: a label, a scroll bar or a value box drawn inside its
// owner. It has no window and no place in the control tree; the owner positions it (in
// logical units relative to the owner's client area), paints it from its own Paint and
// forwards mouse and key events to it. Owners destroy their components.
#pragma once

#include <cstdint>
#include <string>

#include "ui/draw/control_draw.h"
#include "ui/draw/geometry.h"

class CGenericControl;

class CControlComponent {
 public:
  explicit CControlComponent(CGenericControl* owner) : _owner(owner) {}
  CControlComponent(const CControlComponent&) = delete;
  CControlComponent& operator=(const CControlComponent&) = delete;

  virtual CRect& GetRectRef() { return _rect; }
  virtual void SetRect(const CRect& rect) { _rect = rect; }
  // The rectangle shifted by the left and top of the owner's client rectangle.
  virtual CRect GetAbsoluteRect() const;
  virtual void Paint(ControlDraw&) {}
  virtual void OnLButtonUp(const CPoint&) {}
  virtual void OnLButtonDown(const CPoint&) {}
  virtual void OnMouseDrag(const CPoint&) {}
  virtual bool OnSetCursor(const CPoint&) { return false; }
  virtual bool OnKeyDown(std::uint32_t) { return false; }
  virtual bool OnKeyUp(std::uint32_t) { return false; }
  // The absolute rectangle holds the point, edges included.
  virtual bool ContainsPoint(const CPoint& point) const;
  virtual bool GetStateFlag() const { return _stateFlag; }
  virtual void SetStateFlag(bool flag) { _stateFlag = flag; }
  // The owner's text, text format word and font kind; none, 0 and 0 without owner.
  virtual const std::wstring* GetOwnerText() const;
  virtual std::uint32_t GetOwnerTextFormat() const;
  virtual int GetOwnerFontKind() const;
  virtual CGenericControl* GetOwner() const { return _owner; }

 protected:
  ~CControlComponent() = default;

 private:
  bool _stateFlag = false;
  CRect _rect{};
  CGenericControl* _owner;
};
