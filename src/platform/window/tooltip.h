// Copyright Quorvane. All rights reserved.
// The system's tooltip class "tooltips_class32": a small pop-up that shows a tool's text
// when the mouse rests over the tool.
//
// A tooltip window keeps a list of tools (TTM_ADDTOOLW): each names its owner window and
// an id, with TTF_IDISHWND the id is the tool's own window, and with TTF_SUBCLASS the
// tooltip subclasses the tool's window to follow the mouse over it. The text is given
// with the tool or, with kTextCallback, asked of the owner each time the tip shows:
// WM_NOTIFY with a TooltipTextRequest (code TTN_GETDISPINFOW) whose text pointer the
// owner sets (or whose buffer it fills); an empty answer shows nothing.
//
// When the mouse comes over a tool's window the tooltip waits the initial delay (500 ms
// unless TTM_SETDELAYTIME says otherwise; the reshow delay instead when another tip was
// showing), on the thread's timers, and then shows the text, wrapped at the maximum tip
// width (TTM_SETMAXTIPWIDTH; none at first), just below the cursor and kept on its
// monitor, without activating itself. The tip's window text is the text it shows. It
// goes away when the mouse leaves the tool, on a press in the tool, after the pop-up delay
// (ten times the initial one), or when the tooltip is switched off (TTM_ACTIVATE with
// false; it is on at first). TTM_UPDATE asks a shown tip's text again. The tip lies
// above every other window and lets the mouse through to what lies under it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/module/module_base.h"
#include "platform/window/geometry.h"
#include "platform/window/messages.h"
#include "platform/window/window_handle.h"

namespace qv::platform {

inline constexpr wchar_t kTooltipClassName[] = L"tooltips_class32";

// Tooltip styles and tool flags.
inline constexpr std::uint32_t TTS_ALWAYSTIP = 0x1;
inline constexpr std::uint32_t TTS_NOPREFIX = 0x2;
inline constexpr std::uint32_t TTF_IDISHWND = 0x1;
inline constexpr std::uint32_t TTF_SUBCLASS = 0x10;

// Tooltip messages.
inline constexpr std::uint32_t TTM_ACTIVATE = WM_USER + 1;
inline constexpr std::uint32_t TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr std::uint32_t TTM_GETTOOLCOUNT = WM_USER + 13;
inline constexpr std::uint32_t TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr std::uint32_t TTM_UPDATE = WM_USER + 29;
inline constexpr std::uint32_t TTM_ADDTOOLW = WM_USER + 50;
// Which delay TTM_SETDELAYTIME sets (wParam); the milliseconds are lParam's low word.
inline constexpr std::uintptr_t TTDT_AUTOMATIC = 0;
inline constexpr std::uintptr_t TTDT_RESHOW = 1;
inline constexpr std::uintptr_t TTDT_AUTOPOP = 2;
inline constexpr std::uintptr_t TTDT_INITIAL = 3;
// The notification that asks a tool's owner for the text.
inline constexpr std::int32_t TTN_GETDISPINFOW = -530;

// The text of a tool that is asked of its owner when it shows.
inline wchar_t* const kTextCallback = reinterpret_cast<wchar_t*>(-1);

// What TTM_ADDTOOLW points at. `size` tells the version of the record: the whole record
// (72 bytes), or 64 without `reserved`, or the first version (56 bytes) that ends after
// `text`. Any other size is refused.
struct ToolInfo {
  std::uint32_t size = sizeof(ToolInfo);
  std::uint32_t flags = 0;
  WindowHandle owner = nullptr;
  std::uintptr_t id = 0;
  Rect rect;  // the tool's area in the owner's client coordinates, without TTF_IDISHWND
  ModuleHandle instance = nullptr;
  wchar_t* text = nullptr;  // or kTextCallback
  std::intptr_t lParam = 0;
  void* reserved = nullptr;
};
inline constexpr std::uint32_t kToolInfoFirstSize = offsetof(ToolInfo, lParam);
static_assert(sizeof(ToolInfo) == 72 && kToolInfoFirstSize == 56);

// What the owner of a tool receives with TTN_GETDISPINFOW: it points `text` at the text
// (or fills `buffer`).
struct TooltipTextRequest {
  NotifyHeader header;
  wchar_t* text = nullptr;
  wchar_t buffer[80] = {};
  ModuleHandle instance = nullptr;
  std::uint32_t flags = 0;
  std::intptr_t lParam = 0;
};

}  // namespace qv::platform
