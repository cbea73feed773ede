// Copyright Quorvane. All rights reserved.
// Class lookup for the window system's own files. Not for callers outside
// src/platform/window/.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/window_class.h"

namespace qv::platform::detail {

// The registered class of that name (any case), or null.
std::shared_ptr<WindowClass> findClass(const std::wstring& name);

// Registers a class without first making sure the system's own exist.
bool addClass(const WindowClass& windowClass);

// Registers the system's own classes once per process (controls and dialogs).
void registerSystemClasses();

// The procedures of the system's classes.
std::intptr_t buttonProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam);
std::intptr_t staticProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                         std::intptr_t lParam);
std::intptr_t editProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                       std::intptr_t lParam);
std::intptr_t progressProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam);
std::intptr_t menuWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam);
std::intptr_t tooltipProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                          std::intptr_t lParam);
std::intptr_t dialogWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                               std::intptr_t lParam);
// Extra words of a progress bar: its range and position.
inline constexpr int kProgressExtraWords = 3;
// Extra words of a dialog window: the three public ones and the last focus window.
inline constexpr int kDialogExtraWords = 4;
inline constexpr int kDialogLastFocusWord = 24;

}  // namespace qv::platform::detail
