// Copyright Quorvane. All rights reserved.
// The viewer of the end-user licence agreement: a toolkit dialog that shows the RTF
// document every plug-in carries as its resource "VLlicense.rtf" (type "RTF") as
// formatted, word-wrapped, scrollable text above an OK button.
//
// The About dialog opens it through ShowLicenseAgreement. A view-only viewer (the only
// kind the plug-ins open) disables its owner while it runs; otherwise it leaves the owner
// enabled, as a main dialog does. A missing resource leaves the text empty. UI thread only.
#pragma once

#include "ui/dialogs/toolkit_dialog.h"

class CApplication;

class CLicenseAgreementDialog : public CToolkitDialog {
 public:
  static constexpr int kClientWidth = 500;
  static constexpr int kClientHeight = 434;

  explicit CLicenseAgreementDialog(CApplication* application);

  bool IsViewOnly() const { return _viewOnly; }
  void SetViewOnly(bool viewOnly) { _viewOnly = viewOnly; }

  // Keeps the owner enabled unless the viewer is view-only.
  bool IsMainDialog() const override { return !_viewOnly; }
  // Builds the contents, then sizes the client area to 500 x 434 centred and lays it out.
  void OnInitDialog() override;
  void BuildContents() override;

 private:
  bool _viewOnly = false;
};

// Runs the viewer modally in view-only mode over `owner` (the About dialog), on the
// owner's application, with the title "License Agreement"; true when it closed with OK.
bool ShowLicenseAgreement(CGenericDialog* owner);
