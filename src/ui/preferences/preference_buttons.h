// Copyright Quorvane. All rights reserved.
// The buttons of the Preferences dialog: its check box, which shows an image rather than a
// drawn mark, and the "Browse" and "Reset" push buttons, which act on the dialog they lie in.
#pragma once

#include "ui/buttons/push_button.h"
#include "ui/values/filter_checkbox.h"

class CPreferencesDialog;

// A check box bound to one entry of the dialog's working copy: a face with the check image
// while the entry holds the checked value (1), an empty face otherwise; its text is a
// separate label beside it. A click on an enabled box writes 0 over the checked value and
// the checked value over anything else (so a preference never asked, -1, becomes 1), then
// the dialog refreshes and the click action fires.
class CDCCheckBox : public CFilterCheckbox {
 public:
  static constexpr int kHeight = 26;

  CDCCheckBox(CGenericControl* parent, CValue* record);

  void OnClick(const CPoint& point) override;
  // The face of a button with the image the current value calls for.
  void Paint(ControlDraw& draw) override;
  // The check image while checked: 10004 enabled, 20004 disabled; none while unchecked.
  std::int64_t CurrentImage();
};

// "Browse": opens the folder picker at the log folder.
class COpenLocationPushButton : public CPushButton {
 public:
  COpenLocationPushButton(CGenericControl* parent, CPreferencesDialog& dialog);
  void OnClick(const CPoint& point) override;

 private:
  CPreferencesDialog& _dialog;
};

// "Reset": the working copy back to the application's current values.
class CResetDefaultPushButton : public CPushButton {
 public:
  CResetDefaultPushButton(CGenericControl* parent, CPreferencesDialog& dialog);
  void OnClick(const CPoint& point) override;

 private:
  CPreferencesDialog& _dialog;
};
