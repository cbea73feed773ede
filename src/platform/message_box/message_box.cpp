// Copyright Quorvane. All rights reserved.
#include "platform/message_box/message_box.h"

#include <utility>

#include "platform/script/script_slot.h"

namespace qv::platform {
namespace {

ScriptSlot<MessageBoxScript>& scripts() {
  static ScriptSlot<MessageBoxScript> slot;
  return slot;
}

}  // namespace

MessageBoxScript setMessageBoxScript(MessageBoxScript script) {
  return scripts().replace(std::move(script));
}

void showMessageBox(const MessageBoxRequest& request) {
  const MessageBoxScript script = scripts().current();
  if (script) script(request);
}

}  // namespace qv::platform
