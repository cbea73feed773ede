// Copyright Quorvane. All rights reserved.
#include "ui/messages/dialog_parts.h"

namespace {

constexpr int kMainMargin = 5;
constexpr int kButtonStripRoom = 50;
constexpr int kBarButtonHeight = 34;
constexpr int kBarButtonInset = 3;
constexpr ColorWord kBarButtonText = 0xFFFFFF;

}  // namespace

CFilterParamGroup* AddMainGroup(CToolkitDialog& dialog) {
  if (dialog.GetButtonBar() == nullptr) dialog.CreateButtonBar();
  CGenericContainer* bar = dialog.GetButtonBar();
  CFilterParamGroup* group = CreateParamGroup(bar ? static_cast<CGenericControl*>(bar) : &dialog, L"");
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

void LayOutDialog(CToolkitDialog& dialog) { dialog.ApplyLayout(kLayoutTopToBottom, 0, nullptr, false); }
