// Copyright Quorvane. All rights reserved.
// The dialog's frame, its working copy and what OK, Cancel, "Reset" and "Browse" do with it.
#include "ui/preferences/preferences_dialog.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "app/video_application.h"
#include "platform/dialogs/dialogs.h"
#include "platform/window/paint.h"
#include "ui/buttons/push_button.h"
#include "ui/dialogs/dialog_frame.h"
#include "ui/dialogs/fake_window.h"
#include "ui/preferences/preference_buttons.h"
#include "ui/tabs/tab_bar.h"
#include "util/logger.h"

namespace pf = qv::platform;

CPreferencesDialog::CPreferencesDialog(CVideoApplication& application)
    : CToolkitDialog(&application), _application(application) {}

CPreferencesDialog::~CPreferencesDialog() = default;

void CPreferencesDialog::OnInitDialog() {
  CToolkitDialog::OnInitDialog();
  if (_tabBar) _tabBar->SelectTab(0);
  PlaceAndLayOut(*this, kClientWidth, kClientHeight);
}

void CPreferencesDialog::BuildContents() {
  CFilterParamGroup* content = CreateMainGroup(*this);
  if (!content) return;
  content->SetContentOffset(1);
  content->SetInnerMargin(1);
  content->SetSpacing(1);
  BuildPages(*content);

  if (CPushButton* ok = CreateOKButton()) SetOKButtonLook(*ok, BarButtonFit::kFace);
  if (CPushButton* cancel = CreateCancelButton()) SetBarButtonLook(*cancel, BarButtonFit::kFace);
  AddShapedBarButton<CResetDefaultPushButton>(*this, BarButtonFit::kFace, *this);
}

void CPreferencesDialog::OnValueChanged(int, int, int) { Refresh(); }

bool CPreferencesDialog::OnOK() {
  CPreferences result = _application.copyPreferences();
  for (CValue& entry : result.values()) {
    if (const CValue* edited = _workingCopy.find(entry.map.id)) entry = *edited;
  }
  _application.setPreferences(std::move(result));
  _application.savePreferences();
  RepaintOwnerWindow();
  return CToolkitDialog::OnOK();
}

bool CPreferencesDialog::OnCancel(bool fromClose) {
  RepaintOwnerWindow();
  return CToolkitDialog::OnCancel(fromClose);
}

void CPreferencesDialog::ResetToApplication() {
  RefillWorkingCopy();
  OnValueChanged(0, 1, 1);
}

void CPreferencesDialog::RefillWorkingCopy() {
  CPreferences fresh = _application.copyPreferences();
  if (_workingCopy.values().empty()) {
    _workingCopy = std::move(fresh);
    return;
  }
  // Emptying the list and appending the copies again would free the entries the controls
  // are bound to; each entry takes its twin's contents where it lies instead. An entry
  // without a twin keeps what it holds.
  for (CValue& entry : _workingCopy.values()) {
    if (const CValue* current = fresh.find(entry.map.id)) entry = *current;
  }
}

std::int32_t CPreferencesDialog::WorkingValue(std::int64_t id) {
  const CValue* entry = _workingCopy.find(id);
  return entry ? entry->map.GetValue(entry->map.currentKey) : 0;
}

void CPreferencesDialog::Refresh() {
  // The brightness applies to the dark theme only; while sharing is on there is nothing
  // left to ask.
  if (_brightnessSlider) _brightnessSlider->Enable(WorkingValue(prTm) == 0);
  if (_askAgainBox) _askAgainBox->Enable(WorkingValue(prDc) != 1);
  Invalidate(true, false);
  RepaintOwnerWindow();
}

void CPreferencesDialog::RepaintOwnerWindow() {
  const CFakeWindow* owner = _application.getMainWindow();
  if (owner && owner->windowHandle()) pf::invalidateRect(owner->windowHandle(), nullptr, true);
}

std::wstring CPreferencesDialog::LogFolderText() {
  std::wstring text = helper::Logger::log_folder().wstring();
  std::replace(text.begin(), text.end(), L'\\', L'/');
  return text;
}

void CPreferencesDialog::OpenLogFolder() {
  pf::FolderDialogRequest request;
  request.owner = GetDialogWindow();
  request.title = L"Open log location";
  request.initialFolder = LogFolderText();
  pf::showFolderDialog(request);
}

void runPreferencesDialogModal(CVideoApplication& application, CFakeWindow* owner, std::wstring_view title) {
  std::optional<CFakeWindowDialog> ownerDialog;
  if (owner) ownerDialog.emplace(&application, *owner);
  CPreferencesDialog dialog(application);
  const std::wstring caption(title);
  dialog.DoModal(ownerDialog ? &*ownerDialog : nullptr, caption.c_str(), false);
}
