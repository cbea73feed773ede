// Copyright Quorvane. All rights reserved.
#include "ui/dialogs/dialog_frame.h"

namespace {

constexpr int kMainMargin = 5;
// The toolkit's bar strip is 43 units; the main group keeps a little more free.
constexpr int kBarRoom = 50;
constexpr int kFaceHeight = 34;
constexpr int kFaceInset = 3;
constexpr ColorWord kOKText = 0xFFFFFF;

}  // namespace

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
  main->SetMargin(kMainMargin);
  main->SetTopMargin(0);
  main->SetBottomMargin(kBarRoom);
  return main;
}

void SetShapedFace(CGenericButton& button) {
  button.SetButtonStyle(kButtonStyleShaped);
  button.SetHeight(kFaceHeight);
  button.SetInset(kFaceInset);
}

void SetBarButtonLook(CGenericButton& button, BarButtonFit fit) {
  SetShapedFace(button);
  if (fit == BarButtonFit::kFace) button.SetVerticalAlignment(kAlignCentre);
}

void SetOKButtonLook(CGenericButton& button, BarButtonFit fit) {
  SetBarButtonLook(button, fit);
  button.SetTextColorOverride(kOKText);
}

void PlaceAndLayOut(CToolkitDialog& dialog, int width, int height) {
  dialog.PlaceOnMonitor(width, height, true);
  dialog.ApplyLayout(kLayoutOverlay, 0, nullptr, false);
}
