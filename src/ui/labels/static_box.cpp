// Copyright Quorvane. All rights reserved.
#include "ui/labels/static_box.h"

// Fills the client area with the background colour, then draws the image over it if its id is not
// 0; the reverse order would hide the image.
CStaticBox::CStaticBox(CGenericControl* parent, int imageId) : CGenericControl(parent, nullptr), _imageId(imageId) {}

CStaticBox::CStaticBox(CGenericControl* parent, const wchar_t* text) : CGenericControl(parent, text) {
  SetTooltipText(GetText().c_str());
}

void CStaticBox::Paint(ControlDraw& draw) {
  const CRect client = GetClientRect();
  draw.FillRect(client, GetBackgroundColor(draw));
  if (_imageId != 0) draw.DrawImage(client, _imageId, 0);
}
