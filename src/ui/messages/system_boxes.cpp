// Copyright Quorvane. All rights reserved.
#include "ui/messages/system_boxes.h"

#include "platform/x11/x11_presenter.h"
#include "ui/dialogs/fake_window.h"
#include "ui/messages/message_dialog.h"
#include "ui/messages/task_dialog_box.h"

namespace qv::ui {
namespace {

namespace pf = qv::platform;

// Runs the dialog modally over the owner window, when one is given (none: the active
// window), until the user has closed it.
void runOver(CToolkitDialog& dialog, pf::WindowHandle owner, const std::wstring& title) {
  std::optional<CFakeWindowDialog> host;
  if (owner != nullptr) host.emplace(nullptr, CFakeWindow(owner));
  dialog.DoModal(host ? &*host : nullptr, title.c_str(), false);
}

}  // namespace

void presentMessageBox(const pf::MessageBoxRequest& request) {
  if (!pf::installDisplayPresenter()) return;
  CMessageDialog box(request.text.c_str(), request.caption.c_str(), CMessageDialog::kTypeNone,
                     CMessageDialog::kButtonsOK, nullptr, 0);
  box.ShowInformationIcon();
  runOver(box, request.owner, box.GetTitle());
}

std::optional<pf::TaskDialogAnswer> presentTaskDialog(const pf::TaskDialogRequest& request) {
  if (!pf::installDisplayPresenter()) return std::nullopt;
  CTaskDialogBox box(request, nullptr);
  runOver(box, request.owner, box.GetTitle());
  return pf::TaskDialogAnswer{box.WasOpened(), box.GetChosenButton()};
}

void installSystemBoxPresenters() {
  static const bool installed = [] {
    pf::setMessageBoxPresenter(&presentMessageBox);
    pf::setTaskDialogPresenter(&presentTaskDialog);
    return true;
  }();
  (void)installed;
}

}  // namespace qv::ui
