// Copyright Quorvane. All rights reserved.
#include "platform/window/dialog.h"

#include <algorithm>
#include <cmath>

#include "platform/window/class_registry.h"
#include "platform/window/focus.h"
#include "platform/window/input.h"
#include "platform/window/messages.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "platform/window/window_state.h"

namespace qv::platform {
namespace {

// The dialog base units at 96 pixels per inch.
constexpr int kBaseUnitX = 8;
// At 96 dpi both unit sizes come to two pixels: 8 / 4 across and 16 / 8 down.
constexpr int kBaseUnitY = 16;

// A running modal loop: endDialog finds it by its dialog.
struct ModalFrame {
  WindowHandle dialog = nullptr;
  bool ended = false;
  std::intptr_t result = IDCANCEL;
};

// The modal loops running on the calling thread, innermost last. The pointers refer to locals of
// dialogBoxIndirectParam, so the list owns nothing, and endDialog called on another thread does
// not find them.
std::vector<ModalFrame*>& modalFrames() {
  thread_local std::vector<ModalFrame*> frames;
  return frames;
}

// Registers the frame for the loop's duration.
class FrameScope {
 public:
  explicit FrameScope(ModalFrame& frame) { modalFrames().push_back(&frame); }
  // Removing the last entry is enough because nested loops finish in the reverse order of their
  // start.
  ~FrameScope() { modalFrames().pop_back(); }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};

Point dialogPosition(const DialogTemplate& t, const Rect& window, WindowHandle owner) {
  // Centring ignores the template's position. A 400 x 300 window in a work area from (0, 0) to
  // (1920, 1040) lands at (760, 370).
  if (t.style & DS_CENTER) {
    const MonitorHandle monitor = owner ? monitorFromWindow(owner, MonitorFallback::primary)
                                        : monitorFromPoint({}, MonitorFallback::primary);
    const Rect work = monitorInfo(monitor).workArea;
    return {work.left + (work.width() - window.width()) / 2, work.top + (work.height() - window.height()) / 2};
  }
  const Rect place = dialogUnitsToPixels(t.rect);
  return owner ? clientToScreen(owner, {place.left, place.top}) : Point{place.left, place.top};
}

}  // namespace

Rect dialogUnitsToPixels(const Rect& units) {
  const ScreenDescription screen = currentScreen();
  // Pixels per dialog unit. At 144 dpi this is 8 * 1.5 / 4 = 3, and at 120 dpi it is 2.5, so an
  // edge at 5 units rounds to 13.
  const double x = kBaseUnitX * screen.dpiX / 96.0 / 4;
  const double y = kBaseUnitY * screen.dpiY / 96.0 / 8;
  const auto scaled = [](int v, double f) { return static_cast<int>(std::lround(v * f)); };
  return {scaled(units.left, x), scaled(units.top, y), scaled(units.right, x), scaled(units.bottom, y)};
}

WindowHandle createDialogIndirectParam(const DialogTemplate& t, WindowHandle owner,
                                       DialogProc procedure, std::intptr_t param) {
  if (owner != nullptr && !isWindow(owner)) return nullptr;
  // The dialog stays hidden while its controls are made and WM_INITDIALOG runs; the template's own
  // WS_VISIBLE bit is looked at again at the end.
  const std::uint32_t style = t.style & ~WS_VISIBLE;
  const Rect client = dialogUnitsToPixels(t.rect);
  const detail::FrameInsets frame = detail::frameInsets(style, t.exStyle);
  // The template gives the client area's size, so the frame is added around it. The rectangle
  // starts at the origin because dialogPosition needs the size before it can centre.
  Rect window{0, 0, client.width() + frame.left + frame.right, client.height() + frame.top + frame.bottom};
  const Point at = dialogPosition(t, window, owner);
  window = window.offset(at.x, at.y);

  const WindowHandle dialog = createWindowEx(t.exStyle, kDialogClassName, t.title, style, window, owner, 0, param);
  if (dialog == nullptr) return nullptr;
  // Stored after creation, so messages sent while createWindowEx runs come too early for the
  // caller's procedure.
  setWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<std::intptr_t>(procedure));
  for (const DialogItemTemplate& item : t.items) {
    if (createWindowEx(item.exStyle, item.className, item.text, item.style | WS_CHILD,
                       dialogUnitsToPixels(item.rect), dialog, item.id, 0) == nullptr) {
      destroyWindow(dialog);
      return nullptr;
    }
  }
  // The controls must exist by now. The search goes by their own style bits, so it works although
  // the dialog is still hidden.
  const WindowHandle first = getNextDlgTabItem(dialog, nullptr, false);
  // A zero answer leaves the focus alone, for a procedure that has placed it itself.
  if (sendMessage(dialog, WM_INITDIALOG, reinterpret_cast<std::uintptr_t>(first), param) != 0 && first) {
    setFocus(first);
  }
  // The dialog procedure may have destroyed the dialog during WM_INITDIALOG.
  if (!isWindow(dialog)) return nullptr;
  if (t.style & WS_VISIBLE) showWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

std::intptr_t dialogBoxIndirectParam(const DialogTemplate& t, WindowHandle owner,
                                     DialogProc procedure, std::intptr_t param) {
  // Works on a copy, so the caller's template keeps its style.
  DialogTemplate shown = t;
  shown.style |= WS_VISIBLE;
  ModalFrame frame;
  FrameScope scope(frame);
  frame.dialog = createDialogIndirectParam(shown, owner, procedure, param);
  if (frame.dialog == nullptr) return -1;
  // An owner that was already disabled, for example by an outer modal loop, is left alone here and
  // is not enabled afterwards.
  const bool disableOwner = owner != nullptr && isWindowEnabled(owner);
  if (disableOwner) enableWindow(owner, false);
  Message message;
  // Both conditions are tested again after each message, since handling one may end the dialog or
  // destroy it.
  while (!frame.ended && isWindow(frame.dialog)) {
    if (!getModalMessage(message)) {
      // This loop has consumed the quit message, so it is posted again; otherwise the loop outside
      // would keep running.
      if (message.message == WM_QUIT) postQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    // isDialogMessage translates and dispatches the dialog's own messages, so only those of other
    // windows are passed on here.
    if (!isDialogMessage(frame.dialog, message)) {
      translateMessage(message);
      dispatchMessage(message);
    }
  }
  // The owner takes input again before the dialog goes, so activation returns to it
  // (also when the dialog went while the owner was still disabled).
  if (disableOwner) enableWindow(owner, true);
  // If the user has moved on to some third window, that one stays active.
  const WindowHandle active = getActiveWindow();
  if (owner != nullptr && (active == nullptr || active == frame.dialog)) setActiveWindow(owner);
  destroyWindow(frame.dialog);
  return frame.ended ? frame.result : IDCANCEL;
}

bool endDialog(WindowHandle dialog, std::intptr_t result) {
  if (!isWindow(dialog)) return false;
  for (ModalFrame* frame : modalFrames()) {
    if (frame->dialog == dialog) {
      // This only marks the loop, which stops once the current message has been handled;
      // dialogBoxIndirectParam then destroys the window.
      frame->ended = true;
      frame->result = result;
    }
  }
  showWindow(dialog, SW_HIDE);
  return true;
}

std::intptr_t defDlgProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
  switch (message) {
    case WM_CLOSE:
      // Closing destroys nothing here: the dialog procedure receives the same command as for a
      // Cancel button and decides. The control in lParam is null when no child has that
      // identifier.
      sendMessage(dialog, WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<std::intptr_t>(getDlgItem(dialog, IDCANCEL)));
      return 0;
    case DM_GETDEFID: {
      for (WindowHandle child : childWindows(dialog)) {
        // The type bits have this meaning for buttons alone, so the class is checked too.
        const bool defaultButton = (getWindowLongPtr(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON &&
                                   getClassName(child) == L"BUTTON";
        if (defaultButton) return makeLParam(getDlgCtrlID(child), DC_HASDEFID);
      }
      return makeLParam(IDOK, DC_HASDEFID);
    }
    case WM_ACTIVATE: {
      const WindowHandle focus = getFocus();
      if (loWord(wParam) == WA_INACTIVE) {
        // setActiveWindow sends this message before it clears the focus, so the control that had
        // it can still be read here.
        if (isChild(dialog, focus)) setWindowLongPtr(dialog, detail::kDialogLastFocusWord, reinterpret_cast<std::intptr_t>(focus));
        return 0;
      }
      if (isChild(dialog, focus)) return 0;
      auto last = reinterpret_cast<WindowHandle>(getWindowLongPtr(dialog, detail::kDialogLastFocusWord));
      // The remembered control may be gone, or none was ever stored; the first tab stop then
      // stands in, and the dialog itself when there is none.
      if (!isChild(dialog, last)) last = getNextDlgTabItem(dialog, nullptr, false);
      setFocus(last ? last : dialog);
      return 0;
    }
    default: return defWindowProc(dialog, message, wParam, lParam);
  }
}

WindowHandle getDlgItem(WindowHandle dialog, int id) {
  for (WindowHandle child : childWindows(dialog)) {
    if (getDlgCtrlID(child) == id) return child;
  }
  return nullptr;
}

int getDlgCtrlID(WindowHandle window) { return static_cast<int>(getWindowLongPtr(window, GWLP_ID)); }

namespace detail {

std::intptr_t dialogWindowProc(WindowHandle dialog, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam) {
  const auto procedure = reinterpret_cast<DialogProc>(getWindowLongPtr(dialog, DWLP_DLGPROC));
  if (procedure != nullptr) {
    const std::intptr_t handled = procedure(dialog, message, wParam, lParam);
    // Non-zero says only that the message was handled; the actual result is read from the window
    // word. WM_INITDIALOG passes its answer straight through because createDialogIndirectParam
    // decides the focus by it.
    if (handled != 0) return message == WM_INITDIALOG ? handled : getWindowLongPtr(dialog, DWLP_MSGRESULT);
  }
  return defDlgProc(dialog, message, wParam, lParam);
}

}  // namespace detail
}  // namespace qv::platform
