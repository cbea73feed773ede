// Copyright Quorvane. All rights reserved.
#include "ui/about/about_buttons.h"

#include "app/application.h"
#include "app/system_info.h"
#include "ui/about/about_dialog.h"
#include "ui/about/system_info_dialog.h"
#include "ui/about/web_page.h"
#include "ui/messages/license_agreement_dialog.h"

namespace {

// Answers clicks on the About dialog's buttons by opening what each button leads to. Every handler
// first finds its dialog through this cast, which gives null when the button lies in some other
// kind of dialog, and the click then does nothing. The dialog also serves as the parent of the
// windows opened over it and as the source of the application pointer.
CAboutDialog* aboutDialogOf(CGenericControl& control) { return dynamic_cast<CAboutDialog*>(control.GetDialog()); }

}  // namespace

void CUpdatesPushButton::OnClick(const CPoint&) {
  if (!aboutDialogOf(*this)) return;
  // Nothing to tell the user when no browser could be started: the page is a convenience.
  qv::ui::OpenWebPage(qv::ui::kMakerHomePage);
}

void CLicenseAgreementPushButton::OnClick(const CPoint&) {
  if (CAboutDialog* about = aboutDialogOf(*this)) ShowLicenseAgreement(about);
}

void CPrefPushButton::OnClick(const CPoint&) {
  CAboutDialog* about = aboutDialogOf(*this);
  CApplication* application = about ? about->GetValueProvider() : nullptr;
  if (!application) return;
  if (!about->IsMainDialog()) {
    // The application pointer was fetched above, so nothing reads the dialog once it has ended.
    about->EndDialog(CToolkitDialog::kResultOK);
    application->showPreferencesDialog();
    return;
  }
  application->showPreferencesDialog();
  about->Invalidate(true, true);
}

void CSysInfoPushButton::OnClick(const CPoint&) {
  CAboutDialog* about = aboutDialogOf(*this);
  if (!about) return;
  CSystemInfoDialog dialog(about->GetValueProvider(), qv::app::getSystemInfo());
  dialog.DoModal(about, L"System Info", false);
}
