// Copyright Quorvane. All rights reserved.
// The application's dialogs as the control toolkit shows them: the About and Settings
// dialog and the Preferences dialog over the host's window (CFakeWindowDialog stands for
// it), the "Data Collection" question as an element dialog, and the enabling of the host's
// window around them. Every plug-in's composition root installs it on its application
// (app::registerDialogsMaker), so the effect's "Settings" button and the application's
// dialog interface open the real dialogs.
//
// A dialog that cannot be shown (no display, so the modal loop ran out of input) ends as
// cancelled; the log says which dialog and why.
#pragma once

#include <memory>

#include "app/application_dialogs.h"

namespace qv::ui {

class ToolkitApplicationDialogs : public ApplicationDialogs {
 public:
  void runAboutDialog(CVideoApplication& application, CFakeWindow* owner, std::wstring_view title) override;
  void runPreferencesDialog(CVideoApplication& application, CFakeWindow* owner, std::wstring_view title) override;
  DataCollectionAnswer runDataCollectionQuestion(CVideoApplication& application, CFakeWindow* owner,
                                                 std::wstring_view title, DataCollectionQuestion& question) override;
  void enableHostWindow(qv::platform::WindowHandle window, bool enable) override;
};

// For app::registerDialogsMaker; also installs the toolkit's presenters of the system's
// message box and task dialog (system_boxes.h), once per process.
std::shared_ptr<ApplicationDialogs> MakeToolkitApplicationDialogs();

}  // namespace qv::ui
