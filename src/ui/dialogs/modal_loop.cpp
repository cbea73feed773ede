// Copyright Quorvane. All rights reserved.
// The dialog's modal loop: every message of the thread is offered to the toolkit's
// controls first (keys to the focused control, then to its dialog; the mouse to the
// capture control or the control under the cursor), and only what they leave goes to the
// window system's dialog keyboard and the window procedures.
#include "platform/window/cursor.h"
#include "platform/window/dialog.h"
#include "platform/window/focus.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "ui/controls/dpi_scale.h"
#include "ui/draw/toolkit_variant.h"
#include "ui/dialogs/toolkit_dialog.h"

namespace pf = qv::platform;

namespace {

// The square at the bottom-right corner of a resizable window that sizes it.
constexpr int kSizeGripPixels = 18;

// Multi-line or want-return: an edit that takes Enter itself.
constexpr std::uint32_t kEditTakesReturn = pf::ES_MULTILINE | pf::ES_WANTRETURN;

bool overSizeGrip(pf::WindowHandle window, pf::Point cursor) {
  const pf::Rect r = pf::getWindowRect(window);
  return cursor.x > r.right - kSizeGripPixels && cursor.y > r.bottom - kSizeGripPixels && r.contains(cursor);
}

bool takesReturn(const CGenericControl* control) {
  const ControlWindowClass* windowClass = control ? control->GetWindowClass() : nullptr;
  return windowClass && std::wstring_view(windowClass->className) == L"EDIT" && (windowClass->style & kEditTakesReturn);
}

void showSizingCursor() { pf::setCursor(pf::loadSystemCursor(pf::IDC_SIZENWSE)); }

// The owner and the other top-level windows of the same owner may lie under what the
// window gave up: they are repainted at once.
void updateNeighbours(pf::WindowHandle window) {
  const pf::WindowHandle owner = pf::getParent(window);
  if (owner) pf::updateWindow(owner);
  for (pf::WindowHandle top : pf::topLevelWindows()) {
    if (top != window && pf::getParent(top) == owner) pf::updateWindow(top);
  }
}

// The control takes the mouse until the button is released, wherever the cursor goes.
void captureMouse(CToolkitDialog& target, CGenericControl& control) {
  target.SetCaptureControl(&control);
  pf::setCapture(target.GetDialogWindow());
}

// The target lets go of the mouse: the release of a button ends any capture it holds.
void releaseMouse(CToolkitDialog& target) {
  if (target.GetCaptureControl() && pf::getCapture() == target.GetDialogWindow()) pf::releaseCapture();
  target.SetCaptureControl(nullptr);
}

void activateTooltips(CToolkitDialog& target, bool on) {
  pf::sendMessage(target.GetTooltipWindow(), pf::TTM_ACTIVATE, on ? 1 : 0, 0);
}

bool cursorKey(std::uint32_t key) { return key == pf::VK_SPACE || key == pf::VK_CONTROL || key == pf::VK_MENU; }

}  // namespace

bool CToolkitDialog::IsMouseMessage(std::uint32_t message) {
  switch (message) {
    case pf::WM_MOUSEMOVE:
    case pf::WM_LBUTTONDOWN:
    case pf::WM_LBUTTONUP:
    case pf::WM_LBUTTONDBLCLK:
    case pf::WM_RBUTTONDOWN:
    case pf::WM_RBUTTONUP:
    case pf::WM_MOUSEWHEEL: return true;
    default: return false;
  }
}

CToolkitDialog::Pointer CToolkitDialog::PointerAt(pf::Point cursor) {
  CGenericControl* control = GetCaptureControl();
  if (!control) control = HitTest({cursor.x, cursor.y});
  if (!control) return {};
  const pf::WindowHandle window = control->HasWindow() ? control->GetWindowHandle() : GetDialogWindow();
  const pf::Point client = pf::screenToClient(window, cursor);
  return {control, {DeviceToLogicalX(client.x), DeviceToLogicalY(client.y)}};
}

CToolkitDialog* CToolkitDialog::TargetOf(const pf::Message& message) {
  pf::WindowHandle window = message.window;
  while (window && !(pf::getWindowLongPtr(window, pf::GWL_STYLE) & pf::WS_POPUP)) window = pf::getParent(window);
  if (!window) return this;
  const auto word = pf::getWindowLongPtr(window, pf::GWLP_USERDATA);
  const auto* candidate = reinterpret_cast<const void*>(word);
  if (candidate == this || (word != 0 && IsLiveDialog(candidate))) return reinterpret_cast<CToolkitDialog*>(word);
  return this;
}

void CToolkitDialog::RunModalLoop() {
  _quit = false;
  pf::Message message;
  while (pf::getModalMessage(message)) {
    CToolkitDialog& target = *TargetOf(message);
    bool handledByKeyHandler = false;
    Routing routing = Routing::passOn;
    // A modeless dialog's own window routes its input in the dialog procedure; routing it
    // here as well would hand every key and click to the controls twice.
    const bool routedByProcedure = target.IsModeless() && message.window == target.GetDialogWindow();
    switch (message.message) {
      case pf::WM_DESTROY: _quit = true; break;
      case pf::WM_SYSKEYDOWN:
      case pf::WM_KEYDOWN:
        if (routedByProcedure) break;
        if (message.message == pf::WM_SYSKEYDOWN && message.wParam == pf::VK_MENU) OnAltDown();
        routing = RouteKeyDown(target, message, handledByKeyHandler, true);
        break;
      case pf::WM_SYSKEYUP:
      case pf::WM_KEYUP:
        if (routedByProcedure) break;
        if (message.message == pf::WM_SYSKEYUP && message.wParam == pf::VK_MENU) OnAltUp();
        routing = RouteKeyUp(target, message, handledByKeyHandler);
        break;
      // The target's: a message posted to another live dialog is that dialog's.
      case pf::WM_USER: target.OnUserMessage(message.wParam); break;
      default:
        if (IsMouseMessage(message.message) && !routedByProcedure) routing = RouteMouse(target, message, true);
        break;
    }
    if (routing != Routing::consumed) PassOn(target, message, routing == Routing::passOn);
    if (!handledByKeyHandler && &target == this && (!pf::isWindow(GetDialogWindow()) || _quit)) return;
  }
  // A quit request belongs to the loop outside.
  if (message.message == pf::WM_QUIT) pf::postQuitMessage(static_cast<int>(message.wParam));
}

CToolkitDialog::Routing CToolkitDialog::RouteKeyDown(CToolkitDialog& target, const pf::Message& message,
                                                     bool& handled, bool modal) {
  const auto key = static_cast<std::uint32_t>(message.wParam);
  if (key == pf::VK_TAB) {
    MoveFocus(IsShiftKeyDown());
    return Routing::consumed;
  }
  CGenericControl* focused = target.GetFocusedControl();
  // A modeless dialog has no default button: Enter goes only to an edit that takes it.
  const bool modelessKey = target.IsModeless() && (key == pf::VK_RETURN || key == pf::VK_ESCAPE);
  const bool passedOn = modelessKey && key == pf::VK_RETURN && takesReturn(focused);
  const Pointer pointer = target.PointerAt(pf::getCursorPos());
  if (cursorKey(key) && pointer.control) pointer.control->OnSetCursor(pointer.point);
  if ((focused && focused->OnKeyDown(key)) || target.OnKeyDown(key)) {
    handled = true;
    return Routing::consumed;
  }
  if (modelessKey && !passedOn) return Routing::consumed;
  if (modal && OnAccelerator(IsCtrlKeyDown(), IsShiftKeyDown(), IsAltKeyDown(), key)) return Routing::consumed;
  return Routing::passOn;
}

CToolkitDialog::Routing CToolkitDialog::RouteKeyUp(CToolkitDialog& target, const pf::Message& message,
                                                   bool& handled) {
  const auto key = static_cast<std::uint32_t>(message.wParam);
  const Pointer pointer = target.PointerAt(pf::getCursorPos());
  if (cursorKey(key) && pointer.control) pointer.control->OnSetCursor(pointer.point);
  CGenericControl* focused = target.GetFocusedControl();
  if ((focused && focused->OnKeyUp(key)) || target.OnKeyUp(key)) {
    handled = true;
    return Routing::consumed;
  }
  return Routing::passOn;
}

bool CToolkitDialog::RouteSizeGrip(const pf::Message& message) {
  const pf::WindowHandle window = GetDialogWindow();
  const pf::Point cursor = pf::getCursorPos();
  switch (message.message) {
    case pf::WM_MOUSEMOVE: {
      if (!_gripDragging) {
        const bool overGrip = _resizable && !IsMaximized() && overSizeGrip(window, cursor);
        if (overGrip) showSizingCursor();
        return overGrip;
      }
      // The right and bottom edges follow the cursor, as the dialog corrects them; where
      // the window could not follow (its minimum size), the cursor must first come back
      // before it moves the edge again.
      const pf::Rect before = pf::getWindowRect(window);
      pf::Rect asked{before.left, before.top, before.right + cursor.x - _gripPoint.x,
                     before.bottom + cursor.y - _gripPoint.y};
      pf::sendMessage(window, pf::WM_SIZING, pf::WMSZ_BOTTOMRIGHT, reinterpret_cast<std::intptr_t>(&asked));
      SetRect({asked.left, asked.top, asked.right, asked.bottom});
      updateNeighbours(window);
      showSizingCursor();
      const pf::Rect obtained = pf::getWindowRect(window);
      _gripPoint = {cursor.x - (asked.right - obtained.right), cursor.y - (asked.bottom - obtained.bottom)};
      return true;
    }
    case pf::WM_LBUTTONDOWN:
      if (!_resizable || IsMaximized() || !overSizeGrip(window, cursor)) return false;
      _gripDragging = true;
      _gripPoint = cursor;
      pf::setCapture(window);
      showSizingCursor();
      return true;
    case pf::WM_LBUTTONUP:
      if (!_gripDragging) return false;
      _gripDragging = false;
      pf::releaseCapture();
      return true;
    default:
      return false;
  }
}

CToolkitDialog::Routing CToolkitDialog::RouteMouse(CToolkitDialog& target, const pf::Message& message, bool modal) {
  // The installer's dialogs have no size grip: a left press there goes to the controls.
  if (modal && &target == this && !qv::ui::installerVariant() && RouteSizeGrip(message)) return Routing::consumed;
  const Pointer pointer = target.PointerAt(pf::getCursorPos());
  CGenericControl* control = pointer.control;
  const CPoint& point = pointer.point;
  switch (message.message) {
    case pf::WM_MOUSEMOVE:
      if (!control) return Routing::passOn;
      if (target.GetCaptureControl() == control) {
        control->OnMouseDrag(point);
      } else {
        control->OnMouseMove(point);
      }
      control->OnSetCursor(point);
      return Routing::passOnUntranslated;
    case pf::WM_LBUTTONDOWN:
      // No tip shows while the press is handled; a modeless dialog's own window leaves
      // them off when a control took the press.
      activateTooltips(target, false);
      if (!control) {
        activateTooltips(target, true);
        return Routing::passOn;
      }
      captureMouse(target, *control);
      control->OnLButtonDown(point);
      if (modal) activateTooltips(target, true);
      control->OnSetCursor(point);
      return Routing::passOnUntranslated;
    case pf::WM_LBUTTONUP:
      releaseMouse(target);
      if (!control) return Routing::passOn;
      control->OnLButtonUp(point);
      // A control that is no tab stop does not keep the focus a click gave it.
      if (control->HasFocus() && !control->IsTabStop()) SetFocus();
      control->OnSetCursor(point);
      return Routing::passOnUntranslated;
    case pf::WM_LBUTTONDBLCLK:
      if (!control) return Routing::passOn;
      captureMouse(target, *control);
      control->OnDoubleClick(point);
      return Routing::passOnUntranslated;
    case pf::WM_RBUTTONDOWN:
    case pf::WM_RBUTTONUP:
      releaseMouse(target);
      if (control && message.message == pf::WM_RBUTTONDOWN) control->OnRButtonDown(point);
      if (control && message.message == pf::WM_RBUTTONUP) control->OnRButtonUp();
      return Routing::passOnUntranslated;
    case pf::WM_MOUSEWHEEL: {
      // Whole notches only: half a notch turns nothing. A modeless dialog's own window
      // hands the raw delta on.
      const int delta = pf::wheelDelta(message.wParam);
      const int notches = modal ? delta / pf::WHEEL_DELTA : delta;
      CGenericControl* focused = target.GetFocusedControl();
      CGenericControl* receiver = nullptr;
      if (control && !control->WheelNeedsFocus()) {
        receiver = control;
      } else if (focused && focused->WheelNeedsFocus()) {
        receiver = focused;
      }
      if (!receiver) return Routing::passOn;
      receiver->OnMouseWheel(point, notches);
      return Routing::passOnUntranslated;
    }
    default:
      return Routing::passOn;
  }
}

void CToolkitDialog::PassOn(CToolkitDialog& target, const pf::Message& message, bool translate) {
  const bool escape = (message.message == pf::WM_KEYDOWN || message.message == pf::WM_SYSKEYDOWN) &&
                      message.wParam == pf::VK_ESCAPE;
  if (escape && !target.IsModeless()) {
    target.Cancel();
    return;
  }
  if (pf::isDialogMessage(target.GetDialogWindow(), message)) return;
  if (translate) pf::translateMessage(message);
  pf::dispatchMessage(message);
}
