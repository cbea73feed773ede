// Copyright Quorvane. All rights reserved.
#include "ui/dialogs/fake_window.h"

CFakeWindowDialog::CFakeWindowDialog(CApplication* valueProvider, const CFakeWindow& hostWindow)
    : CToolkitDialog(valueProvider) {
  // Only the handle is taken over; unlike DoModal, nothing here writes the window's user data.
  AttachDialogWindow(hostWindow.windowHandle());
}

CFakeWindowDialog::~CFakeWindowDialog() { AttachDialogWindow(nullptr); }
