// Copyright Quorvane. All rights reserved.
#include "platform/dialogs/dialogs.h"

#include <utility>

#include "platform/script/script_slot.h"

namespace qv::platform {
namespace {

// Passes both kinds of dialog request to the script in one process-wide slot, or reports a cancel
// when there is none.
ScriptSlot<DialogScript>& scripts() {
  static ScriptSlot<DialogScript> slot;
  return slot;
}

DialogAnswer answer(const DialogRequest& request) {
  // The local copy stays callable to the end of the call, even if the slot's script is replaced
  // meanwhile.
  const DialogScript script = scripts().current();
  if (!script) return std::nullopt;
  return script(request);
}

}  // namespace

DialogScript setDialogScript(DialogScript script) {
  return scripts().replace(std::move(script));
}

bool dialogScripted() {
  return static_cast<bool>(scripts().current());
}

DialogAnswer showSaveFileDialog(const SaveFileDialogRequest& request) { return answer(request); }

DialogAnswer showFolderDialog(const FolderDialogRequest& request) { return answer(request); }

}  // namespace qv::platform
