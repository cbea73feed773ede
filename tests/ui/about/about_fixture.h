// Copyright Quorvane. All rights reserved.
// What the About and system-information tests share: the dialogs with a hook that runs once
// their window exists (to aim the user's clicks at where the buttons really are), an
// application with a host description and dialogs that record what the About dialog asks
// of it, and the product registered as the skin plug-in registers it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../dialogs/dialog_fixture.h"
#include "app/video_application.h"
#include "platform/window/window.h"
#include "ui/about/about_dialog.h"
#include "ui/about/system_info_dialog.h"
#include "ui/buttons/push_button.h"
#include "ui/values/filter_label.h"

namespace qv::ui_test {

template <class Dialog>
class Hooked : public Dialog {
 public:
  using Dialog::Dialog;
  void OnDialogCreated() override {
    if (created) created(*this);
  }
  std::function<void(Hooked&)> created;
};

// The Preferences dialog as a stand-in: it records whether the About dialog's window was
// still there while it ran.
class RecordingDialogs : public ApplicationDialogs {
 public:
  void runPreferencesDialog(CVideoApplication&, CFakeWindow*, std::wstring_view title) override {
    preferencesTitles.emplace_back(title);
    if (whilePreferences) whilePreferences();
  }
  std::vector<std::wstring> preferencesTitles;
  std::function<void()> whilePreferences;
};

// The centre of a control's window on the screen.
inline qv::platform::Point centreOf(CGenericControl& control) {
  const qv::platform::Rect r = qv::platform::getWindowRect(control.GetWindowHandle());
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The first control of the dialog's table of the type whose text is `text`; null when none.
template <class Control>
Control* findControl(const CGenericDialog& dialog, std::wstring_view text) {
  for (int i = 0; i < dialog.GetControlCount(); ++i) {
    auto* control = dynamic_cast<Control*>(dialog.GetControlAt(i));
    if (control && control->GetText() == text) return control;
  }
  return nullptr;
}

class AboutTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    qv::app::registerProduct(qv::app::kSkinProduct);
    application.definePreferences();
    application.setHostInfo(host);
    application.setDialogs(dialogs);
  }
  void TearDown() override {
    application.setDialogs(nullptr);
    DialogTest::TearDown();
  }

  // Runs the dialog modally with `title`; `scriptInput` fills the script once the window
  // exists, which is installed then.
  template <class Dialog>
  bool runScripted(Hooked<Dialog>& dialog, const wchar_t* title,
                   const std::function<void(Hooked<Dialog>&, qv::platform::InputScript&)>& scriptInput,
                   CGenericDialog* owner = nullptr) {
    dialog.created = [&](Hooked<Dialog>& d) {
      scriptInput(d, script);
      qv::platform::setInputScript(&script);
    };
    return dialog.DoModal(owner, title, false);
  }

  qv::app::HostInfo host{L"Vegas Pro", L"20.0.0.139", "VGP", {20, 0, 0, 139}};
  CVideoApplication application;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

}  // namespace qv::ui_test
