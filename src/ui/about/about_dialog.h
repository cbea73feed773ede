// Copyright Quorvane. All rights reserved.
// The About and Settings dialog: the product's name and version, the maker's logo and
// copyright notice, and the buttons to the maker's web page, the licence agreement, the
// Preferences dialog and the system-information dialog beside OK.
//
// The dialog is built from the control toolkit's groups, 450 x 430 logical units, centred
// on its monitor. Its texts come from the product the plug-in registered with the
// application layer. UI thread only.
#pragma once

#include <string_view>

#include "ui/dialogs/toolkit_dialog.h"

namespace qv::ui {

// The maker's data the dialog shows and opens.
inline constexpr std::string_view kMakerHomePage = "https://www.quorvane.com";
inline constexpr const wchar_t* kMakerCopyright = L"Copyright \u00A9 2026 Quorvane. All rights reserved.";
// The maker's logo, a PNG resource of the plug-in (the Silver theme draws its own picture,
// 10203, in its place).
inline constexpr int kMakerLogoImage = 203;

}  // namespace qv::ui

class CAboutDialog : public CToolkitDialog {
 public:
  // `valueProvider`: the application whose Preferences dialog the dialog opens.
  explicit CAboutDialog(CApplication* valueProvider) : CToolkitDialog(valueProvider) {}

  // Sized 450 x 430 and centred, then laid out.
  void OnInitDialog() override;
  void BuildContents() override;
};

// The About dialog of the video plug-ins: it keeps its owner (the host's window, which the
// application disables meanwhile) enabled, and gives the activation back to it when it
// ends.
class CVideoMainAboutDialog : public CAboutDialog {
 public:
  using CAboutDialog::CAboutDialog;

  bool IsMainDialog() const override { return true; }
  void EndDialog(int result) override;
};
