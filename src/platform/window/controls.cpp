// Copyright Quorvane. All rights reserved.
#include "platform/window/controls.h"

#include <algorithm>
#include <string>

#include "platform/drawing/color.h"
#include "platform/drawing/device_context.h"
#include "platform/window/class_registry.h"
#include "platform/window/focus.h"
#include "platform/window/message_loop.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace qv::platform {
namespace {

// Paints four kinds of control (button, static text, edit, progress bar) and answers their
// messages. State is kept in the window itself, as its style, text and extra words, so the
// procedures hold nothing between messages. A change writes that state and then invalidates the
// window; the next WM_PAINT reads it back and draws. The painting fills the whole client area,
// which is why WM_ERASEBKGND is answered with 1 and nothing is erased first. What a control
// doesn't handle goes to defWindowProc, which also keeps the text and font used here. Clicks and
// owner drawing are sent to the parent.
constexpr std::uint32_t kFace = rgb(0xF0, 0xF0, 0xF0);
constexpr std::uint32_t kButtonFace = rgb(0xE1, 0xE1, 0xE1);
constexpr std::uint32_t kPressedFace = rgb(0xCC, 0xE4, 0xF7);
constexpr std::uint32_t kBorder = rgb(0xAD, 0xAD, 0xAD);
constexpr std::uint32_t kDefaultBorder = rgb(0x00, 0x78, 0xD7);
constexpr std::uint32_t kWhite = rgb(0xFF, 0xFF, 0xFF);
constexpr std::uint32_t kText = rgb(0, 0, 0);
constexpr std::uint32_t kGreyText = rgb(0xA0, 0xA0, 0xA0);

constexpr int kPressedWord = 0;  // the button's extra word: pressed and not yet released

bool pressed(WindowHandle button) { return getWindowLongPtr(button, kPressedWord) != 0; }

void setPressed(WindowHandle button, bool down) {
  // Space held down repeats WM_KEYDOWN, and a release can clear the state twice; neither repaints
  // when nothing changes.
  if (pressed(button) == down) return;
  setWindowLongPtr(button, kPressedWord, down ? 1 : 0);
  invalidateRect(button, nullptr, false);
}

std::uint32_t styleOf(WindowHandle window) {
  return static_cast<std::uint32_t>(getWindowLongPtr(window, GWL_STYLE));
}

void click(WindowHandle button) {
  // The parent's handler runs inside this call and may do anything to the button, even destroy it,
  // so callers make the click their last step.
  sendMessage(getParent(button), WM_COMMAND,
              makeWParam(static_cast<std::uint32_t>(getWindowLongPtr(button, GWLP_ID)), BN_CLICKED),
              reinterpret_cast<std::intptr_t>(button));
}

// The font the window was given with WM_SETFONT, else the system font.
Font textFont(WindowHandle window) {
  // The answer points at the font inside the window's record, or is 0 when none was set. Returning
  // a copy keeps callers independent of later WM_SETFONT messages.
  const auto* font = reinterpret_cast<const Font*>(sendMessage(window, WM_GETFONT, 0, 0));
  return font ? *font : kControlFont;
}

// Paints through the parent when owner-drawn, else with `paintPlain`.
template <typename PaintPlain>
void paintControl(WindowHandle window, bool ownerDrawn, std::uint32_t controlType, std::uint32_t state,
                  PaintPlain paintPlain) {
  // endPaint must follow beginPaint on each path, even when there is no device context to draw on.
  PaintStruct paint;
  DeviceContext* dc = beginPaint(window, paint);
  if (dc != nullptr && ownerDrawn) {
    // The item lives on this stack frame, so the parent may use the pointer during WM_DRAWITEM but
    // must not keep it.
    DrawItemStruct item{controlType, static_cast<std::uint32_t>(getWindowLongPtr(window, GWLP_ID)),
                        ODA_DRAWENTIRE, state, window, dc, getClientRect(window)};
    sendMessage(getParent(window), WM_DRAWITEM, item.controlId, reinterpret_cast<std::intptr_t>(&item));
  } else if (dc != nullptr) {
    paintPlain(*dc);
  }
  endPaint(window, paint);
}

// A control shows its text, so a new text repaints it.
std::intptr_t setTextAndRepaint(WindowHandle window, std::uintptr_t wParam, std::intptr_t lParam) {
  // The text has to be stored before the repaint is asked for, since painting reads it back from
  // the window.
  const std::intptr_t done = defWindowProc(window, WM_SETTEXT, wParam, lParam);
  invalidateRect(window, nullptr, false);
  return done;
}

void paintButton(WindowHandle button) {
  // The button type is a number in the masked bits, not a set of flags, so it is compared whole
  // after masking.
  const std::uint32_t type = styleOf(button) & BS_TYPEMASK;
  // Worked out once, so that an owner-drawing parent and the plain painting go by the same state.
  const std::uint32_t state = (pressed(button) ? ODS_SELECTED : 0) | (getFocus() == button ? ODS_FOCUS : 0) |
                              (isWindowEnabled(button) ? 0 : ODS_DISABLED);
  paintControl(button, type == BS_OWNERDRAW, ODT_BUTTON, state, [&](DeviceContext& dc) {
    const Rect r = getClientRect(button);
    dc.fillRect(r, (state & ODS_SELECTED) ? kPressedFace : kButtonFace);
    const std::uint32_t border = type == BS_DEFPUSHBUTTON ? kDefaultBorder : kBorder;
    // Four strips one pixel thick go over the filled face. For an 80 x 24 button the bottom one
    // spans y 23 to 24 and the right one x 79 to 80, as right and bottom edges are exclusive.
    dc.fillRect({r.left, r.top, r.right, r.top + 1}, border);
    dc.fillRect({r.left, r.bottom - 1, r.right, r.bottom}, border);
    dc.fillRect({r.left, r.top, r.left + 1, r.bottom}, border);
    dc.fillRect({r.right - 1, r.top, r.right, r.bottom}, border);
    dc.drawText(getWindowText(button), r, textFont(button), (state & ODS_DISABLED) ? kGreyText : kText,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  });
}

void paintStatic(WindowHandle label) {
  const std::uint32_t type = styleOf(label) & SS_TYPEMASK;
  paintControl(label, type == SS_OWNERDRAW, ODT_STATIC, isWindowEnabled(label) ? 0 : ODS_DISABLED,
               [&](DeviceContext& dc) {
                 const Rect r = getClientRect(label);
                 dc.fillRect(r, kFace);
                 // A type other than centre or right falls back to left alignment.
                 const std::uint32_t align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
                 dc.drawText(getWindowText(label), r, textFont(label),
                             isWindowEnabled(label) ? kText : kGreyText, align | DT_WORDBREAK);
               });
}

bool readOnly(WindowHandle edit) { return (styleOf(edit) & ES_READONLY) != 0; }

void setReadOnly(WindowHandle edit, bool on) {
  const std::uint32_t style = styleOf(edit);
  // Changes the one style bit and leaves the others, such as ES_MULTILINE, as they were.
  setWindowLongPtr(edit, GWL_STYLE, on ? (style | ES_READONLY) : (style & ~ES_READONLY));
  invalidateRect(edit, nullptr, false);
}

// Applies one typed character at the end of the text; there is no caret or selection. The whole
// text is read, changed and set again.
void type(WindowHandle edit, wchar_t c) {
  if (readOnly(edit)) return;
  std::wstring text = getWindowText(edit);
  const bool multiLine = (styleOf(edit) & ES_MULTILINE) != 0;
  if (c == L'\b') {
    // A line break is stored as two characters and goes as one: "ab\r\n" becomes "ab". The min
    // keeps Backspace on an empty text from wrapping the unsigned size below zero.
    const std::size_t cut = text.ends_with(L"\r\n") ? 2 : 1;
    text.resize(text.size() - std::min(cut, text.size()));
  } else if (c == L'\r') {
    if (!multiLine) return;
    text += L"\r\n";
  } else if (c >= L' ') {
    text += c;
  } else {
    // Other control characters, such as Tab (9) or Escape (27), leave the text untouched.
    return;
  }
  setWindowText(edit, text);
}

void paintEdit(WindowHandle edit) {
  PaintStruct paint;
  if (DeviceContext* dc = beginPaint(edit, paint)) {
    const Rect r = getClientRect(edit);
    dc->fillRect(r, readOnly(edit) ? kFace : kWhite);
    const std::uint32_t style = styleOf(edit);
    std::wstring text = getWindowText(edit);
    // Replaces the characters in this local copy alone, one dot for each; the window keeps the
    // real text.
    if (style & ES_PASSWORD) text.assign(text.size(), L'\u2022');
    const std::uint32_t layout = (style & ES_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
    dc->drawText(text, {r.left + 2, r.top + 1, r.right - 2, r.bottom - 1}, textFont(edit),
                 isWindowEnabled(edit) ? kText : kGreyText, layout);
  }
  endPaint(edit, paint);
}

// The progress bar's words, by their byte offsets.
constexpr int kRangeLowWord = 0;
// Each word is as wide as intptr_t, so with 8-byte words the offsets are 0, 8 and 16. A further
// word would also need a higher kProgressExtraWords, which reserves the room.
constexpr int kRangeHighWord = sizeof(std::intptr_t);
constexpr int kPositionWord = 2 * sizeof(std::intptr_t);
constexpr std::uint32_t kBarFill = rgb(0x06, 0xB0, 0x25);

// Narrowing to a signed 32-bit number matches how the words are written, so negative range ends
// and positions read back unchanged.
std::int32_t progressWord(WindowHandle bar, int word) {
  return static_cast<std::int32_t>(getWindowLongPtr(bar, word));
}

void setProgressPosition(WindowHandle bar, std::int64_t position) {
  const std::int32_t low = progressWord(bar, kRangeLowWord);
  const std::int32_t high = progressWord(bar, kRangeHighWord);
  // In a range of 0 to 100, position 130 becomes 100. The low end is applied last, so a reversed
  // range still has a defined result: 50 to 10 gives 50, where std::clamp would be undefined.
  setWindowLongPtr(bar, kPositionWord, std::max<std::int64_t>(low, std::min<std::int64_t>(position, high)));
  invalidateRect(bar, nullptr, false);
}

// The filled part's width in pixels, for an inner width; computed at 64 bits so that any
// 32-bit range and position give the exact proportion.
int progressFillWidth(WindowHandle bar, int innerWidth) {
  const std::int64_t low = progressWord(bar, kRangeLowWord);
  const std::int64_t high = progressWord(bar, kRangeHighWord);
  // Also keeps the division below from dividing by zero.
  if (high <= low || innerWidth <= 0) return 0;
  // Multiplies before dividing to keep the fraction until the end: position 50 of 0 to 200 in 98
  // pixels is 50 * 98 / 200, so 24.
  return static_cast<int>((progressWord(bar, kPositionWord) - low) * innerWidth / (high - low));
}

void paintProgress(WindowHandle bar) {
  PaintStruct paint;
  if (DeviceContext* dc = beginPaint(bar, paint)) {
    const Rect r = getClientRect(bar);
    // The border is what stays visible of this fill once the inner rectangle, one pixel smaller on
    // each side, is painted over it.
    dc->fillRect(r, kBorder);
    const Rect inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dc->fillRect(inner, kFace);
    const int filled = progressFillWidth(bar, inner.right - inner.left);
    if (filled > 0) dc->fillRect({inner.left, inner.top, inner.left + filled, inner.bottom}, kBarFill);
  }
  endPaint(bar, paint);
}

}  // namespace

namespace detail {

std::intptr_t progressProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
  switch (message) {
    case WM_CREATE:
      // The low end and the position aren't set here: they rely on extra words starting at zero.
      setWindowLongPtr(window, kRangeHighWord, 100);
      return 0;
    case PBM_SETRANGE32:
      setWindowLongPtr(window, kRangeLowWord, static_cast<std::int32_t>(wParam));
      setWindowLongPtr(window, kRangeHighWord, static_cast<std::int32_t>(lParam));
      // Fits the old position into the new range, so it must follow both writes: position 80
      // becomes 50 when the range shrinks to 0 to 50. It also asks for the repaint.
      setProgressPosition(window, progressWord(window, kPositionWord));
      return 0;
    case PBM_SETPOS: {
      // Read before the update, because the message answers the old position.
      const std::int32_t previous = progressWord(window, kPositionWord);
      setProgressPosition(window, static_cast<std::int32_t>(wParam));
      return previous;
    }
    case PBM_GETPOS: return progressWord(window, kPositionWord);
    case WM_ENABLE: invalidateRect(window, nullptr, false); return 0;
    case WM_PAINT: paintProgress(window); return 0;
    case WM_ERASEBKGND: return 1;
    default: return defWindowProc(window, message, wParam, lParam);
  }
}


std::intptr_t buttonProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      const std::uint32_t type = styleOf(window) & BS_TYPEMASK;
      if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      // An owner-drawn button reports DLGC_BUTTON alone, so it isn't taken for a push button that
      // could become the default.
      return DLGC_BUTTON | (type == BS_PUSHBUTTON ? DLGC_UNDEFPUSHBUTTON : 0);
    }
    case WM_LBUTTONDOWN:
      // With the capture, the release is delivered here even after the mouse has moved off the
      // button.
      setCapture(window);
      setFocus(window);
      setPressed(window, true);
      return 0;
    case WM_LBUTTONUP: {
      // Saved first, because releasing the capture can bring WM_CAPTURECHANGED, which clears the
      // pressed state; read afterwards, the click would be lost.
      const bool wasPressed = pressed(window);
      if (getCapture() == window) releaseCapture();
      setPressed(window, false);
      // Releasing outside the button cancels the click, as does a release with no press before it.
      if (wasPressed && getClientRect(window).contains(pointFromLParam(lParam))) click(window);
      return 0;
    }
    // Losing the capture to another window drops the press without a click.
    case WM_CAPTURECHANGED: setPressed(window, false); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) setPressed(window, true);
      return 0;
    case WM_KEYUP:
      // A Space that went down while another window had the focus doesn't click when it comes up
      // here.
      if (wParam == VK_SPACE && pressed(window)) {
        setPressed(window, false);
        click(window);
      }
      return 0;
    // The plain face looks the same with or without the focus, but an owner-drawing parent is told
    // of it through ODS_FOCUS.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: invalidateRect(window, nullptr, false); return 0;
    case WM_SETTEXT: return setTextAndRepaint(window, wParam, lParam);
    case WM_PAINT: paintButton(window); return 0;
    case WM_ERASEBKGND: return 1;  // the face covers everything
    default: return defWindowProc(window, message, wParam, lParam);
  }
}

std::intptr_t staticProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ENABLE: invalidateRect(window, nullptr, false); return 0;
    case WM_SETTEXT: return setTextAndRepaint(window, wParam, lParam);
    case WM_PAINT: paintStatic(window); return 0;
    case WM_ERASEBKGND: return 1;
    default: return defWindowProc(window, message, wParam, lParam);
  }
}

std::intptr_t editProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      const std::uint32_t style = styleOf(window);
      // Here wParam is the key the dialog is asking about. All keys are claimed for Enter alone,
      // so Tab and Escape keep their meaning in the dialog.
      const bool wantsReturn = (style & ES_MULTILINE) && (style & ES_WANTRETURN) && wParam == VK_RETURN;
      return DLGC_WANTCHARS | DLGC_WANTARROWS | (wantsReturn ? DLGC_WANTALLKEYS : 0);
    }
    case WM_LBUTTONDOWN: setFocus(window); return 0;
    case WM_CHAR: type(window, static_cast<wchar_t>(wParam)); return 0;
    case EM_SETREADONLY: setReadOnly(window, wParam != 0); return 1;
    case WM_ENABLE: invalidateRect(window, nullptr, false); return 0;
    case WM_SETTEXT: return setTextAndRepaint(window, wParam, lParam);
    case WM_PAINT: paintEdit(window); return 0;
    case WM_ERASEBKGND: return 1;
    default: return defWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace detail
}  // namespace qv::platform
