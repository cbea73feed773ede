// Copyright Quorvane. All rights reserved.
#include "ui/messages/dialog_parts.h"

namespace {

// Supplies the pieces that dialogs of this kind share. AddMainGroup prepares the contents group
// and the button bar, AddSpacer and StyleBarButton work on what goes into them, and LayOutDialog
// arranges the result, so it belongs after the controls have been added.
constexpr int kMainMargin = 5;
constexpr int kButtonStripRoom = 50;
constexpr int kBarButtonHeight = 34;
constexpr int kBarButtonInset = 3;
constexpr ColorWord kBarButtonText = 0xFFFFFF;

}  // namespace

CFilterParamGroup* AddMainGroup(CToolkitDialog& dialog) {
  CFilterParamGroup* group = CreateParamGroup(&dialog, L"");
  // Comes before the test of the group, so a null result does not mean that the dialog was left
  // untouched.
  if (dialog.GetButtonBar() == nullptr) dialog.CreateButtonBar();
  if (!group) return nullptr;
  group->SetCaptionStyle(kCaptionTitle);
  group->SetVerticalAlignment(kAlignFillInside);
  group->SetHorizontalAlignment(kAlignFill);
  group->SetMargin(kMainMargin);
  group->SetTopMargin(0);
  group->SetBottomMargin(kButtonStripRoom);
  return group;
}

CGenericControl* AddSpacer(CGenericControl& parent, int width, int height) {
  CGenericControl* spacer = parent.Add(new CGenericControl(&parent, L""));
  if (!spacer) return nullptr;
  spacer->SetWidth(width);
  spacer->SetHeight(height);
  return spacer;
}

void StyleBarButton(CGenericButton& button) {
  button.SetButtonStyle(kButtonStyleShaped);
  button.SetHeight(kBarButtonHeight);
  button.SetInset(kBarButtonInset);
  button.SetTextColorOverride(kBarButtonText);
}

void LayOutDialog(CToolkitDialog& dialog) { dialog.ApplyLayout(kLayoutOverlay, 0, nullptr, false); }
