// Copyright Quorvane. All rights reserved.
// What the row tests share: the value-control dialog, modifier keys held through the
// window system's input, and the focus given to a control of the active dialog.
#pragma once

#include <cstdint>

#include "../values/values_fixture.h"
#include "platform/window/focus.h"
#include "platform/window/messages.h"

namespace qv::ui_test {

class RowTest : public ValueControlTest {
 protected:
  // Shift held down (or released) as the window system reports it.
  void holdShift(bool down) {
    qv::platform::InputScript script;
    if (down) {
      script.keyDown(qv::platform::VK_SHIFT);
    } else {
      script.keyUp(qv::platform::VK_SHIFT);
    }
    run(script);
  }
  void focus(CGenericControl& control) {
    qv::platform::setActiveWindow(dialog->GetDialogWindow());
    control.SetFocus();
  }
};

}  // namespace qv::ui_test
