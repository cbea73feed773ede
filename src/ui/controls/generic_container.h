// Copyright Quorvane. All rights reserved.
// The control that arranges its children: it passes state changes (show, enable, redraw,
// repaint, creation) down the tree and places its children in a rectangle by a layout type,
// a spacing and each child's alignment codes and margins. It keeps no layout state:
// callers lay out again after a resize.
#pragma once

#include <span>

#include "ui/controls/generic_control.h"

// A child's alignment along one axis.
enum AlignmentCode : int {
  kAlignFill = 0,         // the whole extent less the margin
  kAlignStart = 1,        // at the start, after the margin and the start-side margin
  kAlignEnd = 2,          // at the end, before the margin and the end-side margin
  kAlignCentre = 3,       // centred, margins ignored
  kAlignFillInside = 4,   // the extent less the margin and both side margins
  kAlignLeftOut = 99,     // not placed (along the axis it is read for)
};

enum LayoutType : int {
  kLayoutTopToBottom = 0,
  kLayoutLeftToRight = 1,
  kLayoutOverlay = 2,      // every child in the whole rectangle
  kLayoutBottomToTop = 3,
  kLayoutRightToLeft = 4,
};

class CGenericContainer : public CGenericControl {
 public:
  CGenericContainer(CGenericControl* parent, const wchar_t* text);

  void ReleaseLayoutHold(bool reapply) override;
  void CreateChildren(bool runHook) override;
  void OnWindowCreated() override;
  void RerunCreationHook() override;
  void Show(bool show) override;
  void Reshow() override;
  void Enable(bool enable) override;
  void SetRedraw(bool redraw) override;
  void Invalidate(bool update, bool erase) override;
  void OnTreeNotify(bool flag) override;

  // In a dialog: the control that receives the mouse while a button is held.
  virtual CGenericControl* GetCaptureControl() const { return _captureControl; }
  virtual void SetCaptureControl(CGenericControl* control) { _captureControl = control; }

  // Places the children in `rect` (none: GetClientSize) by `type`, `spacing` logical units
  // apart along the stacking direction. Children in `skip` and held ones keep their place
  // and take no space. With `bounds` nothing moves: it receives the union of the
  // rectangles the children would get ((32767, 32767, -32767, -32767) when none would).
  // `reverse` flips the walking order.
  virtual void Layout(const CRect* rect, int type, int spacing, CRect* bounds,
                      std::span<CGenericControl* const> skip, bool reverse);
  virtual void EnableChildren(bool enable);
  // Appends a spacer (CBlankControl) `size` wide and `size` high; null when the container
  // is full.
  CGenericControl* AddSpacer(int size);

 private:
  CGenericControl* _captureControl = nullptr;
};

