// Copyright Quorvane. All rights reserved.
// The window-less field of a drop-down: it shows the text of the item whose value is the
// bound value and opens a pop-up menu of its items, writing the chosen item's value
// through the owner's holder. The items are added once by the owner; separators carry
// the value kSeparatorValue. Items not shown still count when the current item is found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/values/value_component.h"

class CValueDropDownBox : public CValueComponent {
 public:
  static constexpr std::int32_t kSeparatorValue = 0xffff;

  CValueDropDownBox(CGenericControl* owner, CValueHolder* holder) : CValueComponent(owner, holder) {}

  // The face (by style), the arrow zone at the right and the current item's text in
  // capitals, in the owner's font and alignment.
  void Paint(ControlDraw& draw) override;

  virtual std::int32_t GetStyle() const { return _style; }
  virtual std::int32_t& StyleRef() { return _style; }
  virtual void SetStyle(std::int32_t style) { _style = style; }
  virtual std::int32_t GetInset() const { return _inset; }
  virtual std::int32_t& InsetRef() { return _inset; }
  virtual void SetInset(std::int32_t inset) { _inset = inset; }
  // The item's value is the number of items before it.
  virtual void AddChoice(const std::wstring& text);
  virtual void AddItem(const std::wstring& text, std::int32_t value, bool shown);
  virtual void AddSeparator();
  virtual void Clear();
  virtual void SelectValue(std::int32_t value) { SetValue(value); }
  virtual int GetItemCount() const { return static_cast<int>(_texts.size()); }
  // The value of item min(index, count - 1); 0 for an empty list.
  virtual std::int32_t GetValueAt(int index) const;
  // The first item holding the bound value; 0 when none does.
  virtual int GetCurrentIndex() const;
  // Its text; empty for an empty list.
  virtual std::wstring GetCurrentText() const;
  // The shown items as a menu below the field, the current one checked; a choice writes
  // its value, dismissing writes nothing.
  virtual void ShowPopup();

  std::int32_t GetShapeType() const { return _shapeType; }
  void SetShapeType(std::int32_t shape) { _shapeType = shape; }

 private:
  std::int32_t _style = 0;
  std::int32_t _inset = 0;
  std::vector<std::wstring> _texts;
  std::vector<std::int32_t> _values;
  std::vector<bool> _shown;
  std::int32_t _shapeType = kShapeAll;
};
