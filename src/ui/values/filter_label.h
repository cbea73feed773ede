// Copyright Quorvane. All rights reserved.
// The plain text control of parameter rows and element-layer labels: its text in its font
// and alignment, word-wrapped when multi-line, on its parent's background. A double click
// goes to the control it names, if any.
#pragma once

#include "ui/controls/generic_control.h"

class CFilterLabel : public CGenericControl {
 public:
  static constexpr int kHeight = 18;

  CFilterLabel(CGenericControl* parent, const wchar_t* text);

  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  void OnDoubleClick(const CPoint& point) override;
  void Paint(ControlDraw& draw) override;

  virtual bool GetMultiline() const { return _multiline; }
  virtual void SetMultiline(bool multiline) { _multiline = multiline; }
  // Not owned; null for none.
  void SetLinkedControl(CGenericControl* control) { _linked = control; }
  // In the installer every text change repaints the label.
  void SetText(const wchar_t* text) override;
  // The text changes and the label repaints.
  void SetTextAndRepaint(const wchar_t* text);

 private:
  bool _multiline = true;
  CGenericControl* _linked = nullptr;
};
