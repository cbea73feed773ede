// Copyright Quorvane. All rights reserved.
// A dialog that stands for a window the toolkit did not make (the host's window), so that
// it can own the toolkit's modal dialogs: it has no contents and no template window of
// its own; its dialog window is the foreign one.
#pragma once

#include "app/application_dialogs.h"
#include "ui/dialogs/toolkit_dialog.h"

class CFakeWindowDialog : public CToolkitDialog {
 public:
  // The application's stand-in for the host's window.
  CFakeWindowDialog(CApplication* valueProvider, const CFakeWindow& hostWindow);
  // The foreign window stays: it is not the dialog's to destroy.
  ~CFakeWindowDialog() override;
  void BuildContents() override {}
};
