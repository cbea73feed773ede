// Copyright Quorvane. All rights reserved.
#include "ui/messages/license_agreement_dialog.h"

#include "ui/buttons/push_button.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/messages/rich_text_view.h"

namespace {

// Shows the licence text in a modal dialog. ShowLicenseAgreement keeps the dialog on its stack and
// makes it view-only before the modal loop starts. Initialisation then has BuildContents create
// the text view and the OK button, and sizes the window last.
constexpr const wchar_t* kLicenseResource = L"VLlicense.rtf";
constexpr int kTextWidth = 250;
constexpr int kTextHeight = 310;

}  // namespace

CLicenseAgreementDialog::CLicenseAgreementDialog(CApplication* application) : CToolkitDialog(application) {}

void CLicenseAgreementDialog::OnInitDialog() {
  CToolkitDialog::OnInitDialog();
  // Follows the base call because the layout needs the controls that exist only after it.
  PlaceAndLayOut(*this, kClientWidth, kClientHeight);
}

void CLicenseAgreementDialog::BuildContents() {
  CFilterParamGroup* group = CreateMainGroup(*this);
  if (!group) return;
  group->AddSpacer(5);
  auto* text = static_cast<CRichTextView*>(group->Add(new CRichTextView(group, L"")));
  // Without a text view the OK button is still created below.
  if (text) {
    text->SetWidth(kTextWidth);
    text->SetHeight(kTextHeight);
    text->ShowRtfResource(kLicenseResource);
  }
  if (CPushButton* ok = CreateOKButton()) SetOKButtonLook(*ok, BarButtonFit::kStrip);
}

bool ShowLicenseAgreement(CGenericDialog* owner) {
  CLicenseAgreementDialog viewer(owner ? owner->GetValueProvider() : nullptr);
  viewer.SetViewOnly(true);
  return viewer.DoModal(owner, L"License Agreement", false);
}
