// Copyright Quorvane. All rights reserved.
// What the dialog procedure does with the messages of a dialog window: initialisation,
// commands, closing, size and activation, and the background.
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/focus.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "ui/dialogs/dialog_fonts.h"
#include "ui/dialogs/toolkit_dialog.h"
#include "ui/draw/win_control_dc.h"

namespace pf = qv::platform;

void CToolkitDialog::InitialiseWindow(pf::WindowHandle window) {
  AttachDialogWindow(window);
  if (IsMainDialog() && !GetDialogFontTable().made) {
    MakeDialogFonts();
    const qv::platform::Font& font = GetDialogFontTable().fonts[0];
    pf::sendMessage(window, pf::WM_SETFONT, reinterpret_cast<std::uintptr_t>(&font), 0);
  }
  OnInitDialog();
  _initialised = true;
  // Taken out first: a handler may post again, which now goes through the queue.
  const std::set<std::uint32_t> pending = std::move(_pendingMessages);
  _pendingMessages.clear();
  for (std::uint32_t identifier : pending) OnUserMessage(identifier);
  pf::setWindowLongPtr(window, pf::GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
  pf::setClassLongPtr(window, pf::GCL_STYLE, pf::getClassLongPtr(window, pf::GCL_STYLE) | pf::CS_DBLCLKS);
  // A fixed dialog starts with the focus on item 1; the toolkit's windows have other
  // identifiers, so no window keeps the focus until the user moves it.
  if (!_resizable) pf::setFocus(pf::getDlgItem(window, pf::IDOK));
}

void CToolkitDialog::CloseWithResult(int result) {
  _result = result;
  pf::destroyWindow(GetDialogWindow());
}

std::intptr_t CToolkitDialog::ModelessInput(const pf::Message& message) {
  // A modal dialog's input has been handled by its loop already.
  if (!_modeless) return 0;
  bool handled = false;
  switch (message.message) {
    case pf::WM_SYSKEYDOWN:
      if (message.wParam == pf::VK_MENU) OnAltDown();
      [[fallthrough]];
    case pf::WM_KEYDOWN:
      return RouteKeyDown(*this, message, handled, false) == Routing::consumed ? 1 : 0;
    case pf::WM_SYSKEYUP:
      if (message.wParam == pf::VK_MENU) OnAltUp();
      [[fallthrough]];
    case pf::WM_KEYUP:
      return RouteKeyUp(*this, message, handled) == Routing::consumed ? 1 : 0;
    default:
      RouteMouse(*this, message, false);
      return 1;
  }
}

// The tool is the control's window; the text only while the cursor lies on it (edges
// included), so a tip never shows for a control the mouse has left.
void CToolkitDialog::AnswerTooltipText(pf::TooltipTextRequest& request) {
  const auto tool = reinterpret_cast<pf::WindowHandle>(request.header.id);
  const pf::Point cursor = pf::getCursorPos();
  for (int i = 0; i < GetControlCount(); ++i) {
    CGenericControl* c = GetControlAt(i);
    if (!c->HasWindow() || c->GetWindowHandle() != tool) continue;
    const pf::Rect r = pf::getWindowRect(tool);
    if (ContainsEdgesIncluded({r.left, r.top, r.right, r.bottom}, {cursor.x, cursor.y}) && !c->GetTooltipText().empty()) {
      request.text = const_cast<wchar_t*>(c->GetTooltipText().c_str());
      request.instance = nullptr;
    }
    return;
  }
}

// The minimum client size with the window's frame around it, pixels.
void CToolkitDialog::AnswerMinMaxInfo(pf::MinMaxInfo& info) const {
  const pf::Rect window = pf::getWindowRect(GetDialogWindow());
  const pf::Rect client = pf::getClientRect(GetDialogWindow());
  info.minTrackSize = {_minClientWidth + window.width() - client.width(),
                       _minClientHeight + window.height() - client.height()};
}

std::intptr_t CToolkitDialog::HandleDialogMessage(pf::WindowHandle window, std::uint32_t message,
                                                  std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case pf::WM_INITDIALOG:
      InitialiseWindow(window);
      return 0;
    case pf::WM_COMMAND: {
      if (pf::hiWord(wParam) != pf::BN_CLICKED) return 1;
      switch (static_cast<int>(pf::loWord(wParam))) {
        case pf::IDOK:
          if (OnOK()) CloseWithResult(pf::IDOK);
          return 1;
        case pf::IDCANCEL:
          if (OnCancel(false)) CloseWithResult(pf::IDCANCEL);
          return 1;
        case pf::IDRETRY: OnRetry(); return 0;
        case pf::IDABORT: OnAbort(); return 0;
        case pf::IDIGNORE: OnIgnore(); return 0;
        case pf::IDYES: OnYes(); return 0;
        case pf::IDNO: OnNo(); return 0;
        default: return 1;
      }
    }
    case pf::WM_CLOSE:
      if (OnCancel(true)) pf::destroyWindow(window);
      return 0;
    case pf::WM_DESTROY:
      if (IsMainDialog()) DeleteDialogFonts();
      return 0;
    case pf::WM_MOVE:
      if (CGenericDialog* popup = GetPopupDialog()) {
        if (auto* toolkitPopup = dynamic_cast<CToolkitDialog*>(popup)) toolkitPopup->OnActiveChanged(false);
      }
      StartMoveTimer();
      return 1;
    case pf::WM_GETMINMAXINFO:
      if (lParam) AnswerMinMaxInfo(*reinterpret_cast<pf::MinMaxInfo*>(lParam));
      return 0;
    case pf::WM_NOTIFY: {
      const auto* header = reinterpret_cast<const pf::NotifyHeader*>(lParam);
      if (header && header->code == pf::TTN_GETDISPINFOW) {
        AnswerTooltipText(*reinterpret_cast<pf::TooltipTextRequest*>(lParam));
      }
      return 0;
    }
    case pf::WM_SETCURSOR: {
      const Pointer pointer = PointerAt(pf::getCursorPos());
      return pointer.control && pointer.control->OnSetCursor(pointer.point) ? 1 : 0;
    }
    case pf::WM_SIZE:
      OnSize(static_cast<int>(pf::loWord(static_cast<std::uintptr_t>(lParam))),
             static_cast<int>(pf::hiWord(static_cast<std::uintptr_t>(lParam))));
      return 0;
    case pf::WM_ACTIVATE: {
      const bool active = pf::loWord(wParam) != pf::WA_INACTIVE;
      if (active) EnableChildren(true);
      OnActiveChanged(active);
      return 0;
    }
    case pf::WM_ERASEBKGND: {
      CheckControlMonitors(false);
      if (auto* dc = reinterpret_cast<pf::DeviceContext*>(wParam)) {
        WinControlDC device(this, dc);
        device.ApplyDpiTransform();
        if (PaintsBackground()) device.FillRect(GetClientSize(), GetBackgroundColor(device));
      }
      // The window answers its result word: erased.
      pf::setWindowLongPtr(window, pf::DWLP_MSGRESULT, 1);
      return 1;
    }
    case pf::WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const pf::DrawItemStruct*>(lParam);
      for (int i = 0; item && i < GetControlCount(); ++i) {
        CGenericControl* c = GetControlAt(i);
        if (c->GetWindowHandle() == item->window && c->IsVisible()) return 1;
      }
      return 0;
    }
    case pf::WM_KEYDOWN:
    case pf::WM_SYSKEYDOWN:
    case pf::WM_KEYUP:
    case pf::WM_SYSKEYUP:
      return ModelessInput({message, wParam, lParam, 0, window});
    default:
      return IsMouseMessage(message) ? ModelessInput({message, wParam, lParam, 0, window}) : 0;
  }
}
