// Copyright Quorvane. All rights reserved.
#include "ui/preferences/preference_buttons.h"

#include "ui/controls/generic_dialog.h"
#include "ui/preferences/preferences_dialog.h"

// Turns clicks in the Preferences dialog into changes of its state. The check box toggles the
// record it is bound to and then notifies its dialog, while the two push buttons pass their click
// to the dialog they hold by reference, which must therefore outlive them. The check box shows its
// state as an image picked anew at paint time.
CDCCheckBox::CDCCheckBox(CGenericControl* parent, CValue* record) : CFilterCheckbox(parent, L"", record) {
  SetHeight(kHeight);
}

void CDCCheckBox::OnClick(const CPoint& point) {
  if (!IsEnabled()) return;
  SetValue(GetValue() == GetCheckedValue() ? 0 : GetCheckedValue());
  // Called after the value is stored, so that the dialog's handler finds the new one.
  if (CGenericDialog* dialog = GetDialog()) dialog->OnValueChanged(0, 1, 1);
  CGenericButton::OnClick(point);
}

std::int64_t CDCCheckBox::CurrentImage() {
  if (GetValue() != GetCheckedValue()) return 0;
  return IsEnabled() ? kImageCheckBox : kImageCheckBoxSecond;
}

void CDCCheckBox::Paint(ControlDraw& draw) {
  // Chosen at every paint: a refill of the working copy changes the value behind the
  // control's back.
  const std::int64_t image = CurrentImage();
  SetImageId(image);
  // Both slots get the same image, because CurrentImage has already allowed for the enabled state.
  SetDisabledImageId(image);
  CGenericButton::Paint(draw);
}

COpenLocationPushButton::COpenLocationPushButton(CGenericControl* parent, CPreferencesDialog& dialog)
    : CPushButton(parent, L"Browse"), _dialog(dialog) {}

void COpenLocationPushButton::OnClick(const CPoint&) { _dialog.OpenLogFolder(); }

CResetDefaultPushButton::CResetDefaultPushButton(CGenericControl* parent, CPreferencesDialog& dialog)
    : CPushButton(parent, L"Reset"), _dialog(dialog) {}

void CResetDefaultPushButton::OnClick(const CPoint&) { _dialog.ResetToApplication(); }
