// Copyright Quorvane. All rights reserved.
// Window classes: a name that windows are created by, with the procedure that receives
// their messages, class style bits, extra per-window words and a background colour.
//
// Classes are process-wide and their names compare without regard to case. Besides the
// classes callers register, the system has its own: "BUTTON", "STATIC", "EDIT", the dialog
// class, the menu class and the tooltip class (see controls.h, dialog.h, menu.h and
// tooltip.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/window/window_handle.h"

namespace qv::platform {

using WindowProc = std::intptr_t (*)(WindowHandle window, std::uint32_t message,
                                     std::uintptr_t wParam, std::intptr_t lParam);

struct WindowClass {
  std::wstring name;
  WindowProc procedure = nullptr;
  std::uint32_t style = 0;  // class style bits (CS_DBLCLKS)
  int extraWords = 0;       // pointer-sized words per window, at byte offsets 0, 8, ...
  // Filled into the client area by the default WM_ERASEBKGND; none leaves it as it is.
  std::optional<std::uint32_t> background;  // colour word 0x00BBGGRR
};

// False when the name is empty or taken or the procedure is null.
bool registerClass(const WindowClass& windowClass);
// False when no class has the name or windows of it still exist.
bool unregisterClass(const std::wstring& name);

}  // namespace qv::platform
