// Copyright Quorvane. All rights reserved.
// What a window does with the messages its procedure leaves to the system.
#include "platform/drawing/device_context.h"
#include "platform/window/focus.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "platform/window/window_state.h"

namespace qv::platform {

// Gives the system's answer to messages a window procedure passes on, working on the window's
// record. Text and font are kept there, and controls read them back to paint. An unknown window
// and a message without a case both answer 0.
std::intptr_t defWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
  detail::WindowRecord* record = detail::findWindow(window);
  if (record == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: return 1;
    case WM_SETTEXT:
      record->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      return 1;
    case WM_SETFONT:
      record->hasFont = wParam != 0;
      // Copied, so the sender's font need not outlive the message; WM_GETFONT then answers the
      // copy's address.
      if (record->hasFont) record->font = *reinterpret_cast<const Font*>(wParam);
      if (lParam != 0) invalidateRect(window, nullptr, true);
      return 0;
    case WM_GETFONT: return record->hasFont ? reinterpret_cast<std::intptr_t>(&record->font) : 0;
    case WM_PAINT: {
      PaintStruct paint;
      // An empty paint marks the window as painted; without it WM_PAINT would keep coming.
      beginPaint(window, paint);
      endPaint(window, paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto* dc = reinterpret_cast<DeviceContext*>(wParam);
      if (dc == nullptr || !record->windowClass->background) return 0;
      dc->fillRect(getClientRect(window), *record->windowClass->background);
      return 1;
    }
    // The record must not be used after this call.
    case WM_CLOSE: destroyWindow(window); return 0;
    case WM_ACTIVATE: {
      const WindowHandle focus = getFocus();
      // A child that already has the focus keeps it when its window is activated.
      if (loWord(wParam) != WA_INACTIVE && focus != window && !isChild(window, focus)) setFocus(window);
      return 0;
    }
    // The wheel goes up the parents until a window takes it.
    case WM_MOUSEWHEEL:
      return record->parent ? sendMessage(record->parent, message, wParam, lParam) : 0;
    case WM_NCACTIVATE: return 1;
    default: return 0;
  }
}

}  // namespace qv::platform
