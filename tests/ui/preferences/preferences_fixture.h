// Copyright Quorvane. All rights reserved.
// What the Preferences dialog tests share: a running application over a temporary
// application-data root, a dialog whose run a test scripts once its window exists, and
// lookups of the dialog's controls by what they are bound to.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "../dialogs/dialog_fixture.h"
#include "app/app_data_root.h"
#include "app/video_application.h"
#include "platform/window/messages.h"
#include "ui/preferences/preference_buttons.h"
#include "ui/preferences/preferences_dialog.h"

namespace qv::ui_test {

// The dialog with a hook where the test installs its input, and a record of the states the
// refresh left after every change.
class ScriptedPreferencesDialog : public CPreferencesDialog {
 public:
  using CPreferencesDialog::CPreferencesDialog;

  void OnDialogCreated() override {
    if (created) created(*this);
  }
  void OnValueChanged(int source, int redraw, int now) override {
    CPreferencesDialog::OnValueChanged(source, redraw, now);
    if (changed) changed(*this);
  }

  std::function<void(ScriptedPreferencesDialog&)> created;
  std::function<void(ScriptedPreferencesDialog&)> changed;
};

// Every control of the tree under `root` (itself included) that is a `Control`.
template <class Control>
void collect(CGenericControl* root, std::vector<Control*>& found) {
  if (auto* c = dynamic_cast<Control*>(root)) found.push_back(c);
  for (CGenericControl* child = root->GetFirstChild(); child; child = child->GetNextSibling()) collect(child, found);
}

template <class Control>
Control* findFirst(CGenericControl& root) {
  std::vector<Control*> found;
  collect(&root, found);
  return found.empty() ? nullptr : found.front();
}

// The check box bound to the preference, or null.
inline CDCCheckBox* boxFor(CGenericControl& root, std::int64_t id) {
  std::vector<CDCCheckBox*> boxes;
  collect(&root, boxes);
  for (CDCCheckBox* box : boxes) {
    if (box->GetValueRecord() && box->GetValueRecord()->map.id == id) return box;
  }
  return nullptr;
}

// The centre of the control's window on the screen.
inline qv::platform::Point centreOf(CGenericControl& control) {
  const qv::platform::Rect r = qv::platform::getWindowRect(control.GetWindowHandle());
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline std::int32_t valueOf(const CPreferences& preferences, std::int64_t id) {
  const CValue* entry = preferences.find(id);
  return entry ? entry->map.GetValue(entry->map.currentKey) : -99;
}

class PreferencesDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    static constexpr std::string_view kOfxCodes[] = {"DVC"};
    qv::app::registerSupportedHostCodes(kOfxCodes);
    application = &qv::app::acquireApplication({});
  }
  void TearDown() override {
    qv::app::releaseApplication();
    static constexpr std::string_view kOfxCodes[] = {"DVC"};
    qv::app::registerSupportedHostCodes(kOfxCodes);
    DialogTest::TearDown();
  }

  // Changes the application's preferences as another dialog would.
  void setApplicationValue(std::int64_t id, std::int32_t value) {
    CPreferences preferences = application->copyPreferences();
    qv::test::setPreference(preferences, id, value);
    application->setPreferences(std::move(preferences));
  }
  std::int32_t applicationValue(std::int64_t id) { return valueOf(application->copyPreferences(), id); }

  // Runs the dialog; `scriptInput` fills the script once the window exists. A script that
  // does not end the dialog itself (`closes`) is followed by Escape.
  bool run(ScriptedPreferencesDialog& dialog,
           const std::function<void(ScriptedPreferencesDialog&, qv::platform::InputScript&)>& scriptInput,
           bool closes = false) {
    dialog.created = [&, closes](ScriptedPreferencesDialog& d) {
      scriptInput(d, script);
      if (!closes) script.key(qv::platform::VK_ESCAPE);
      qv::platform::setInputScript(&script);
    };
    return dialog.DoModal(nullptr, L"Preferences", false);
  }

  qv::test::AppDataRoot root;
  CVideoApplication* application = nullptr;
};

}  // namespace qv::ui_test
