// Copyright Quorvane. All rights reserved.
// The window procedure of every control's native child window: painting and erasing go
// through a drawing device with the DPI transform, focus changes and hover reach the
// control, and the cursor is asked of the control under the mouse.
#include "platform/window/focus.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "ui/controls/dpi_scale.h"
#include "ui/controls/generic_control.h"
#include "ui/controls/generic_dialog.h"
#include "ui/draw/win_control_dc.h"

namespace {

// The control that mouse notifications are meant for: the capture control, else the
// control under the cursor; with the cursor in its logical client coordinates.
struct MouseTarget {
  CGenericControl* control = nullptr;
  CPoint point{};
};

MouseTarget mouseTarget(CGenericDialog* dialog) {
  if (!dialog) return {};
  const qv::platform::Point cursor = qv::platform::getCursorPos();
  CGenericControl* control = dialog->GetCaptureControl();
  if (!control) control = dialog->HitTest({cursor.x, cursor.y});
  if (!control) return {};
  qv::platform::WindowHandle window = control->GetWindowHandle();
  if (!window) window = dialog->GetDialogWindow();
  const qv::platform::Point client = qv::platform::screenToClient(window, cursor);
  return {control, {DeviceToLogicalX(client.x), DeviceToLogicalY(client.y)}};
}

// Whether the window is the pop-up dialog's window or lies inside it.
bool isInPopup(CGenericDialog* dialog, qv::platform::WindowHandle window) {
  CGenericDialog* popup = dialog ? dialog->GetPopupDialog() : nullptr;
  if (!popup || !popup->GetDialogWindow()) return false;
  for (qv::platform::WindowHandle w = window; w && w != dialog->GetDialogWindow(); w = qv::platform::getParent(w)) {
    if (w == popup->GetDialogWindow()) return true;
  }
  return false;
}

}  // namespace

std::intptr_t ControlWindowProc(qv::platform::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam) {
  if (!qv::platform::isWindow(window)) return 0;
  auto* control = reinterpret_cast<CGenericControl*>(qv::platform::getWindowLongPtr(window, qv::platform::GWLP_USERDATA));
  if (!control) return qv::platform::defWindowProc(window, message, wParam, lParam);
  const qv::platform::WindowProc previous = control->GetPreviousWindowProc();
  const auto passOn = [&] { return qv::platform::callWindowProc(previous, window, message, wParam, lParam); };
  CGenericDialog* dialog = control->GetDialog();
  const MouseTarget target = mouseTarget(dialog);

  switch (message) {
    case qv::platform::WM_SETFOCUS:
      control->OnFocusChanged(true);
      return passOn();
    case qv::platform::WM_KILLFOCUS:
      if (!isInPopup(dialog, reinterpret_cast<qv::platform::WindowHandle>(wParam))) control->OnFocusChanged(false);
      return passOn();
    case qv::platform::WM_PAINT: {
      if (!control->IsOwnerPainted()) return passOn();
      qv::platform::PaintStruct paint;
      if (qv::platform::DeviceContext* dc = qv::platform::beginPaint(window, paint)) {
        WinControlDC device(control, dc);
        device.ApplyDpiTransform();
        if (control->CanRedraw()) control->Paint(device);
      }
      qv::platform::endPaint(window, paint);
      return 0;
    }
    case qv::platform::WM_ERASEBKGND: {
      if (!control->IsOwnerPainted()) return passOn();
      if (auto* dc = reinterpret_cast<qv::platform::DeviceContext*>(wParam)) {
        WinControlDC device(control, dc);
        device.ApplyDpiTransform();
        device.FillRect(control->GetClientRect(), control->GetBackgroundColor(device));
      }
      return 1;
    }
    case qv::platform::WM_SETCURSOR:
      if (target.control) return target.control->OnSetCursor(target.point) ? 1 : 0;
      return passOn();
    case qv::platform::WM_MOUSEMOVE:
      if (!qv::platform::getCapture()) {
        if (!control->GetHoverFlag()) {
          control->SetHoverFlag(true);
          control->OnMouseEnter();
        }
        qv::platform::trackMouseEvent({qv::platform::TME_LEAVE, window, qv::platform::HOVER_DEFAULT});
      }
      if (target.control) target.control->OnSetCursor(target.point);
      return passOn();
    case qv::platform::WM_MOUSELEAVE:
      if (!qv::platform::getCapture() && control->GetHoverFlag()) {
        control->SetHoverFlag(false);
        control->OnMouseLeave();
      }
      return passOn();
    default:
      return passOn();
  }
}

