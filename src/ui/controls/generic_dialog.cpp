// Copyright Quorvane. All rights reserved.
// The dialog services controls rely on: its window, the control table, window
// identifiers and the hit test.
#include "ui/controls/generic_dialog.h"

#include <algorithm>

#include "base/assertion.h"
#include "platform/module/module_base.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/tooltip.h"
#include "platform/window/window.h"
#include "ui/controls/dpi_scale.h"
#include "util/logger.h"

namespace {

CRect toLogical(const qv::platform::Rect& r) {
  return {DeviceToLogicalX(r.left), DeviceToLogicalY(r.top), DeviceToLogicalX(r.right),
          DeviceToLogicalY(r.bottom)};
}

}  // namespace

CGenericDialog::CGenericDialog() : CGenericContainer(nullptr, nullptr) {}

void CGenericDialog::AttachDialogWindow(qv::platform::WindowHandle window) { AttachWindow(window); }

qv::platform::WindowHandle CGenericDialog::GetTooltipWindow() const {
  // The tooltip goes with the dialog window that owns it; a handle that outlived it names
  // no window.
  return qv::platform::isWindow(AuxiliaryWindow()) ? AuxiliaryWindow() : nullptr;
}

void CGenericDialog::CreateChildren(bool runHook) {
  if (NativeWindow() && !GetTooltipWindow()) CreateTooltipWindow();
  CGenericContainer::CreateChildren(runHook);
}

// A pop-up without prefix processing that shows also while the dialog is inactive; it lies
// above the other windows by its class. Tips wrap at 400 pixels and show after a second.
void CGenericDialog::CreateTooltipWindow() {
  namespace pf = qv::platform;
  const pf::WindowHandle tooltip =
      pf::createWindowEx(0, pf::kTooltipClassName, L"", pf::WS_POPUP | pf::TTS_NOPREFIX | pf::TTS_ALWAYSTIP, {},
                         NativeWindow(), 0, reinterpret_cast<std::intptr_t>(pf::getModuleBase()));
  if (!tooltip) return;
  pf::sendMessage(tooltip, pf::TTM_SETMAXTIPWIDTH, 0, kTooltipMaxWidth);
  pf::sendMessage(tooltip, pf::TTM_SETDELAYTIME, pf::TTDT_INITIAL, kTooltipDelay);
  pf::sendMessage(tooltip, pf::TTM_SETDELAYTIME, pf::TTDT_RESHOW, kTooltipDelay);
  SetAuxiliaryWindow(tooltip);
}

CRect CGenericDialog::GetClientSize() const { return toLogical(qv::platform::getClientRect(NativeWindow())); }

CRect CGenericDialog::GetWindowRect() const { return toLogical(qv::platform::getWindowRect(NativeWindow())); }

ColorWord CGenericDialog::GetBackgroundColor(ControlDraw& draw) { return draw.GetDialogBackgroundColor(); }

bool CGenericDialog::CheckControlTableRoom() const {
  if (_controlCount < kControlTableCapacity) return true;
  // Dialog contents larger than the table are a programming error: more controls than
  // focus order and hit tests can follow. The refusal is logged as well, because a
  // plug-in runs inside a host where nobody reads the error stream.
  helper::Logger::log("control table full");
  QV_ASSERT(_controlCount < kControlTableCapacity, "a dialog holds at most 512 controls");
  return false;
}

bool CGenericDialog::AddToControlTable(CGenericControl* control) {
  if (!CheckControlTableRoom()) return false;
  _controls[static_cast<std::size_t>(_controlCount++)] = control;
  return true;
}

void CGenericDialog::RemoveFromControlTable(CGenericControl* control) {
  auto* end = _controls.begin() + _controlCount;
  auto* kept = std::remove(_controls.begin(), end, control);
  _controlCount = static_cast<int>(kept - _controls.begin());
}

CGenericControl* CGenericDialog::GetControlAt(int index) const {
  return index >= 0 && index < _controlCount ? _controls[static_cast<std::size_t>(index)] : nullptr;
}

CGenericControl* CGenericDialog::HitTest(const CPoint& screenPoint) const {
  for (int i = 0; i < _controlCount; ++i) {
    CGenericControl* c = _controls[static_cast<std::size_t>(i)];
    if (c->AcceptsMouse() && c->IsVisible() && c->IsEnabled() && ContainsEdgesIncluded(c->GetWindowRect(), screenPoint)) {
      return c;
    }
  }
  return nullptr;
}

