// Copyright Quorvane. All rights reserved.
// What every control asks of the dialog it lies in: the dialog's window, the table of
// the controls created in it (the order of keyboard focus and of hit testing), the
// identifiers of new child windows, the hit test, the capture control (the container's
// slot) and the pop-up dialog opened from it.
//
// The dialog takes its window from the template it was created by (AttachDialogWindow);
// the controls' windows are then created by CreateChildren.
#pragma once

#include <array>

#include "ui/controls/generic_container.h"

class CApplication;

class CGenericDialog : public CGenericContainer {
 public:
  static constexpr int kControlTableCapacity = 512;
  static constexpr int kFirstControlId = 1000;
  static constexpr int kTooltipMaxWidth = 400;
  static constexpr int kTooltipDelay = 1000;

  CGenericDialog();

  void AttachDialogWindow(qv::platform::WindowHandle window);

  // Makes the tooltip window of the controls (once per dialog window), then creates the
  // children's windows.
  void CreateChildren(bool runHook) override;
  // The tooltip window the controls register their tools with; null before the children
  // are created.
  qv::platform::WindowHandle GetTooltipWindow() const;

  qv::platform::WindowHandle GetDialogWindow() const override { return NativeWindow(); }
  CGenericDialog* GetDialog() override { return this; }
  // The client area, logical units, at the origin.
  CRect GetClientSize() const override;
  // The window's screen rectangle in logical units.
  CRect GetWindowRect() const override;
  ColorWord GetBackgroundColor(ControlDraw& draw) override;

  // Appends a control; a full table refuses it (false) and reports the refusal, so that
  // it can never overflow.
  bool AddToControlTable(CGenericControl* control);
  // Whether one more control fits; when not, the refusal is reported (the assertion
  // handler and a log line) and the caller must not create the control's window.
  bool CheckControlTableRoom() const;
  void RemoveFromControlTable(CGenericControl* control);
  int GetControlCount() const { return _controlCount; }
  CGenericControl* GetControlAt(int index) const;

  // The identifier of the next child window: 1000, 1001, ...
  int TakeNextControlId() { return _nextControlId++; }

  // The first table control that accepts the mouse, is visible and enabled, and whose
  // GetWindowRect holds the screen point (edges included); null when none.
  CGenericControl* HitTest(const CPoint& screenPoint) const;

  // A dialog opened from this one (a drop-down list): focus moving into it is no focus loss.
  CGenericDialog* GetPopupDialog() const { return _popupDialog; }

  // A value-bound control tells its dialog that the user changed its value; `redraw` asks
  // a dialog that repaints on changes to do so at once.
  virtual void OnValueChanged(int /*source*/, int /*redraw*/, int /*now*/) {}
  void SetPopupDialog(CGenericDialog* popup) { _popupDialog = popup; }

  // Lays the whole contents out again, as the dialog last did, after a group folded or
  // unfolded. False when the dialog has no layout of its own to repeat: the caller then
  // lays out what it changed itself.
  virtual bool RelayoutContents() { return false; }

  // The application whose preferences the dialog's controls read and write; not owned,
  // null when none.
  CApplication* GetValueProvider() const { return _valueProvider; }
  void SetValueProvider(CApplication* provider) { _valueProvider = provider; }

 private:
  void CreateTooltipWindow();

  std::array<CGenericControl*, kControlTableCapacity> _controls{};
  int _controlCount = 0;
  int _nextControlId = kFirstControlId;
  CGenericDialog* _popupDialog = nullptr;
  CApplication* _valueProvider = nullptr;
};

