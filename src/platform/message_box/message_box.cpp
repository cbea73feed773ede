// Copyright Quorvane. All rights reserved.
#include "platform/message_box/message_box.h"

#include <utility>

#include "platform/script/script_slot.h"

namespace qv::platform {
namespace {

// Built on the first call, so a setter that runs during static initialisation elsewhere still
// finds a constructed slot.
ScriptSlot<MessageBoxScript>& scripts() {
  static ScriptSlot<MessageBoxScript> slot;
  return slot;
}

ScriptSlot<MessageBoxPresenter>& presenters() {
  static ScriptSlot<MessageBoxPresenter> slot;
  return slot;
}

}  // namespace

MessageBoxScript setMessageBoxScript(MessageBoxScript script) {
  return scripts().replace(std::move(script));
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter presenter) {
  return presenters().replace(std::move(presenter));
}

void showMessageBox(const MessageBoxRequest& request) {
  // An installed script takes the box alone; the presenter is then not even looked up.
  if (const MessageBoxScript script = scripts().current()) {
    script(request);
    return;
  }
  // With neither installed this returns at once, which counts as closed with OK.
  if (const MessageBoxPresenter presenter = presenters().current()) presenter(request);
}

}  // namespace qv::platform
