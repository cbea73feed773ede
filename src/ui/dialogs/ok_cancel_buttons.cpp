// Copyright Quorvane. All rights reserved.
#include "ui/dialogs/ok_cancel_buttons.h"

#include "ui/dialogs/toolkit_dialog.h"

void COKButton::OnClick(const CPoint&) {
  // Accept can destroy the dialog's window through EndDialog, so nothing here touches the button
  // after the call.
  if (auto* dialog = dynamic_cast<CToolkitDialog*>(GetDialog())) dialog->Accept();
}

void CCancelButton::OnClick(const CPoint&) {
  if (auto* dialog = dynamic_cast<CToolkitDialog*>(GetDialog())) dialog->Cancel();
}
