// Copyright Quorvane. All rights reserved.
#include "ui/app_dialogs/toolkit_dialogs.h"

#include <optional>
#include <string>

#include "app/system_info.h"
#include "app/video_application.h"
#include "platform/window/window.h"
#include "ui/about/about_dialog.h"
#include "ui/dialogs/fake_window.h"
#include "ui/elements/data_collection_dialog.h"
#include "ui/messages/system_boxes.h"
#include "ui/preferences/preferences_dialog.h"
#include "util/logger.h"

namespace qv::ui {
namespace {

// A modal run that ended without OK or Cancel (result 0): nothing could show the dialog or
// take the user's answer.
void logWhenNotShown(const CToolkitDialog& dialog, std::wstring_view title) {
  // Has a meaning only after DoModal has returned, as the result is what the modal run leaves
  // behind.
  if (dialog.GetResult() != 0) return;
  helper::Logger::log(app::wideToAnsi(title) + " closed unanswered (no display)");
}

}  // namespace

void ToolkitApplicationDialogs::runAboutDialog(CVideoApplication& application, CFakeWindow* owner,
                                               std::wstring_view title) {
  // Declared before the dialog and therefore destroyed after it, so the parent outlives the dialog
  // that runs over it. It stays empty when the owner is null or has no window, and the dialog then
  // runs without a parent.
  std::optional<CFakeWindowDialog> host;
  if (owner && owner->windowHandle()) host.emplace(&application, *owner);
  CVideoMainAboutDialog dialog(&application);
  // DoModal takes a plain character pointer, and a string view need not end in a null character,
  // so the title is copied first.
  const std::wstring text(title);
  dialog.DoModal(host ? &*host : nullptr, text.c_str(), false);
  logWhenNotShown(dialog, title);
}

void ToolkitApplicationDialogs::runPreferencesDialog(CVideoApplication& application, CFakeWindow* owner,
                                                     std::wstring_view title) {
  runPreferencesDialogModal(application, owner, title);
}

DataCollectionAnswer ToolkitApplicationDialogs::runDataCollectionQuestion(CVideoApplication& application,
                                                                          CFakeWindow* owner, std::wstring_view title,
                                                                          DataCollectionQuestion& question) {
  return ux2::runDataCollectionQuestionDialog(application, owner, title, question);
}

void ToolkitApplicationDialogs::enableHostWindow(qv::platform::WindowHandle window, bool enable) {
  qv::platform::enableWindow(window, enable);
}

std::shared_ptr<ApplicationDialogs> MakeToolkitApplicationDialogs() {
  // The presenters go in before the dialogs are handed out, so they are in place by the time the
  // caller can use the result. Each call makes a new dialogs object.
  installSystemBoxPresenters();
  return std::make_shared<ToolkitApplicationDialogs>();
}

}  // namespace qv::ui
