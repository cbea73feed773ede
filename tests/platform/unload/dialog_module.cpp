// Copyright Quorvane. All rights reserved.
// A module that a host loads, that opens a dialog of the window system (painted through
// cairo) and that the host unloads again.
#include <cstdint>

#include "platform/window/dialog.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace pf = qv::platform;

extern "C" __attribute__((visibility("default"))) int qvOpenDialog() {
  pf::DialogTemplate dialog;
  dialog.style = pf::WS_CAPTION | pf::DS_MODALFRAME;
  dialog.rect = {0, 0, 120, 60};
  dialog.title = L"Module";
  dialog.items.push_back({L"BUTTON", L"Close", pf::IDCANCEL, pf::WS_VISIBLE | pf::WS_TABSTOP, 0, {60, 40, 110, 54}});
  const pf::WindowHandle window = pf::createDialogIndirectParam(dialog, nullptr, nullptr, 0);
  if (window == nullptr) return 0;
  pf::showWindow(window, pf::SW_SHOW);
  const bool painted = pf::captureWindow(window).has_value();
  pf::destroyWindow(window);
  return painted ? 1 : 0;
}
