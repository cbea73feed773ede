// Copyright Quorvane. All rights reserved.
// The dialog procedure of every toolkit dialog window, exported by every plug-in under
// this name. It finds the dialog in the window's user data (in lParam for WM_INITDIALOG)
// and answers 1 for a message it handled and 0 to let the window system's dialog
// handling go on; a window without a dialog answers 0.
#pragma once

#include <cstdint>

#include "platform/window/window_handle.h"

extern "C" __attribute__((visibility("default"))) std::intptr_t MutenzaProc(qv::platform::WindowHandle window,
                                                                            std::uint32_t message,
                                                                            std::uintptr_t wParam,
                                                                            std::intptr_t lParam);
