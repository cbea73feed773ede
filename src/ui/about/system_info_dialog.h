// Copyright Quorvane. All rights reserved.
// The system-information dialog that the About dialog's "System Info" button opens: a
// plain-text report about the plug-in, its host and the machine in a read-only text box,
// an OK button and a "Copy to Clipboard" button that puts the whole report on the
// clipboard (for a support request).
//
// The report is built once, when the contents are built. The machine's description is
// handed in by the opener (the process's getSystemInfo in the plug-ins), the host's is the
// application's, copied under its host mutex. UI thread only.
#pragma once

#include <string>
#include <string_view>

#include "app/host_info.h"
#include "app/system_info.h"
#include "ui/buttons/push_button.h"
#include "ui/dialogs/toolkit_dialog.h"

class CTextBox;

namespace qv::ui {

// The report, every line closed by "\r\n": "Product Info:", the product line (name and
// " (build " build text ")"), an empty line, "Host Info:", the host's name (with its
// version text in brackets when it has one), an empty line, "System Info:", then the OS,
// the model (only when known), RAM, CPU and core lines and one line per graphics adapter.
std::wstring SystemReportText(std::wstring_view productName, std::wstring_view buildText, const app::HostInfo& host,
                              const app::SystemInfo& system);

}  // namespace qv::ui

class CSystemInfoDialog : public CToolkitDialog {
 public:
  // `valueProvider`: the application whose host description the report shows (null: none).
  CSystemInfoDialog(CApplication* valueProvider, qv::app::SystemInfo system);

  // The report of this product, the application's host and the machine.
  std::wstring BuildReport() const;
  // Sized 500 x 434 and centred, then the children laid out over the client area.
  void OnInitDialog() override;
  void BuildContents() override;

  // Null until the contents are built.
  CTextBox* GetReportBox() const { return _reportBox; }

 private:
  qv::app::SystemInfo _system;
  CTextBox* _reportBox = nullptr;
};

// Copies the report of its dialog to the clipboard; the box blanks out and is disabled
// while it does, which shows the user that the copy happened.
class CCopyToClipboardPushButton : public CPushButton {
 public:
  using CPushButton::CPushButton;
  void OnClick(const CPoint& point) override;
};
