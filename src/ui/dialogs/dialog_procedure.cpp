// Copyright Quorvane. All rights reserved.
// The exported dialog procedure. Built as an object library, not into the dialogs'
// static library: a plug-in links its static libraries with their symbols kept inside,
// and an object linked directly keeps its exported symbol.
#include "ui/dialogs/dialog_procedure.h"

#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "ui/dialogs/toolkit_dialog.h"

extern "C" std::intptr_t MutenzaProc(qv::platform::WindowHandle window, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam) {
  namespace pf = qv::platform;
  const std::intptr_t word = message == pf::WM_INITDIALOG ? lParam : pf::getWindowLongPtr(window, pf::GWLP_USERDATA);
  // Only a dialog that still lives: a stale word must never be followed.
  if (word == 0 || !CToolkitDialog::IsLiveDialog(reinterpret_cast<const void*>(word))) return 0;
  return reinterpret_cast<CToolkitDialog*>(word)->HandleDialogMessage(window, message, wParam, lParam);
}
