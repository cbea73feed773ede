// Copyright Quorvane. All rights reserved.
// An owner-drawn frame that fills itself with its background colour and can show one
// image (the About dialog's logo, the installer's image element).
#pragma once

#include "ui/controls/generic_control.h"

class CStaticBox : public CGenericControl {
 public:
  // No text; `imageId` 0 for a plain filled box.
  CStaticBox(CGenericControl* parent, int imageId);
  // The text is also the tooltip.
  CStaticBox(CGenericControl* parent, const wchar_t* text);

  const ControlWindowClass* GetWindowClass() const override { return &kOwnerDrawnButtonClass; }
  bool AcceptsMouse() const override { return true; }
  void Paint(ControlDraw& draw) override;

  int GetImageId() const { return _imageId; }
  void SetImageId(int id) { _imageId = id; }

 private:
  int _imageId = 0;
};
