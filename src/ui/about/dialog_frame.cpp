// Copyright Quorvane. All rights reserved.
#include "ui/about/dialog_frame.h"

namespace qv::ui {

void SetShapedFace(CGenericButton& button) {
  button.SetButtonStyle(kButtonStyleShaped);
  button.SetHeight(34);
  button.SetInset(3);
}

CFilterParamGroup* CreateMainGroup(CToolkitDialog& dialog) {
  // The group goes in before the bar: the bar's layout places every child of the bar as a
  // button.
  CGenericControl* client = dialog.GetContentGroup();
  CFilterParamGroup* main = CreateParamGroup(client ? client : &dialog, L"");
  if (!dialog.GetButtonBar()) dialog.CreateButtonBar();
  if (!main) return nullptr;
  main->SetCaptionStyle(kCaptionTitle);
  main->SetVerticalAlignment(kAlignFillInside);
  main->SetHorizontalAlignment(kAlignFill);
  main->SetMargin(5);
  main->SetTopMargin(0);
  // Room for the bar's buttons.
  main->SetBottomMargin(50);
  return main;
}

CPushButton* CreateShapedOKButton(CToolkitDialog& dialog) {
  CPushButton* ok = dialog.CreateOKButton();
  if (!ok) return nullptr;
  SetShapedFace(*ok);
  ok->SetVerticalAlignment(kAlignCentre);
  ok->SetTextColorOverride(0xFFFFFF);
  return ok;
}

void PlaceAndLayOut(CToolkitDialog& dialog, int width, int height) {
  dialog.PlaceOnMonitor(width, height, true);
  dialog.ApplyLayout(kLayoutOverlay, 0, nullptr, false);
}

}  // namespace qv::ui
