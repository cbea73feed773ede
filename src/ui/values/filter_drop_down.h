// Copyright Quorvane. All rights reserved.
// A drop-down bound to a value: a name at the left (a window-less label, name width units
// wide) and a drop-down box filling the rest. A click on the box opens its menu; Home,
// End, Up and Down and the wheel step the value (not the item index) within its limits.
// Made on a record of choice kind, it holds one item per choice text, item i with value i.
#pragma once

#include <memory>

#include "ui/labels/label.h"
#include "ui/values/parameter_button.h"
#include "ui/values/value_drop_down_box.h"

class CFilterDropDown : public CFilterParameterButton {
 public:
  static constexpr int kHeight = 23;
  static constexpr int kDefaultNameWidth = 80;

  // Always with a name label and a box.
  CFilterDropDown(CGenericControl* parent, const wchar_t* text, std::int32_t* plain);
  // With a name label only for a non-empty text; `box` (owned from now on, made here when
  // null) takes the button's shape type.
  CFilterDropDown(CGenericControl* parent, const wchar_t* text, CValue* record,
                  std::unique_ptr<CValueDropDownBox> box = nullptr);
  ~CFilterDropDown() override;

  std::int32_t GetButtonStyle() const override { return _style; }
  std::int32_t& ButtonStyleRef() override { return _style; }
  void SetButtonStyle(std::int32_t style) override { _style = style; }

  void SetRect(const CRect& rect) override;
  // The name keeps the alignment it showed; the new format is the control's own.
  void SetTextFormat(std::uint32_t format) override;
  void OnMouseWheel(const CPoint& point, int notches) override;
  void OnClick(const CPoint& point) override;
  bool OnKeyDown(std::uint32_t key) override;
  void Paint(ControlDraw& draw) override;

  virtual void AddChoice(const std::wstring& text);
  virtual void AddItem(const std::wstring& text, std::int32_t value, bool shown);
  virtual void AddSeparator();
  virtual void Clear();
  virtual void SelectValue(std::int32_t value);
  virtual int GetItemCount() const;
  virtual void SetNameWidth(int width) { _nameWidth = width; }
  virtual void SetNameAlignment(std::int32_t format);

  CValueDropDownBox* GetBox() const { return _box.get(); }
  CLabel* GetNameLabel() const { return _nameLabel.get(); }

 private:
  void FillFromRecord(CValue* record);

  std::int32_t _style = 0;
  std::unique_ptr<CValueDropDownBox> _box;
  int _nameWidth = kDefaultNameWidth;
  std::unique_ptr<CLabel> _nameLabel;
};
