// Copyright Quorvane. All rights reserved.
// What the message-box and viewer tests share: a dialog of either kind that hands itself to
// the test once its window exists (so a script can aim at its real buttons), and pictures
// of it under the build tree.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../dialogs/dialog_fixture.h"
#include "platform/window/paint.h"

namespace qv::ui_test {

template <class Dialog>
class Scripted : public Dialog {
 public:
  using Dialog::Dialog;
  void OnDialogCreated() override {
    if (created) created(*this);
  }
  // Offered every key press of the running dialog, which it leaves unhandled.
  bool OnKeyDown(std::uint32_t key) override {
    if (keyDown) keyDown(*this);
    return Dialog::OnKeyDown(key);
  }
  std::function<void(Scripted&)> created;
  std::function<void(Scripted&)> keyDown;
};

class MessagesTest : public DialogTest {
 protected:
  // Installs the script that `fill` writes once the dialog's window exists.
  template <class Dialog>
  void scriptOnCreation(Scripted<Dialog>& dialog, std::function<void(Scripted<Dialog>&, qv::platform::InputScript&)> fill) {
    auto before = dialog.created;
    dialog.created = [this, before, fill](Scripted<Dialog>& d) {
      if (before) before(d);
      fill(d, script);
      qv::platform::setInputScript(&script);
    };
  }

  // The centre of a control's window on the screen.
  static qv::platform::Point centreOf(CGenericControl& control) {
    const qv::platform::Rect r = qv::platform::getWindowRect(control.GetWindowHandle());
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // The dialog's window as drawn, written under the build tree; false when it could not be.
  static bool writePicture(CGenericDialog& dialog, const std::string& name) {
    const std::optional<qv::platform::Surface> picture = qv::platform::captureWindow(dialog.GetDialogWindow());
    return picture && picture->writePng(std::filesystem::path(QV_TEST_OUTPUT_DIR) / name);
  }
};

}  // namespace qv::ui_test
