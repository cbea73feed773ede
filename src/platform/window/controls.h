// Copyright Quorvane. All rights reserved.
// The system's own control classes, registered before the first window is made.
//
// "BUTTON" (BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_OWNERDRAW): a press and a release inside
// it, or Space pressed and released while it has the focus, send its parent WM_COMMAND
// with the button's id and BN_CLICKED (lParam the button). It answers WM_GETDLGCODE as a
// push button (default or not). An owner-drawn button asks its parent to paint it with
// WM_DRAWITEM (ODT_BUTTON); any other paints a plain face with its text centred.
//
// "STATIC": paints its text (SS_CENTER, SS_RIGHT; wrapped at words) on the face colour,
// or asks its parent with WM_DRAWITEM (ODT_STATIC) when SS_OWNERDRAW.
//
// "EDIT": a text the user types into while it has the focus (a press gives it the focus):
// characters are appended, Backspace takes the last one away, Enter starts a new line in
// a multi-line edit (ES_MULTILINE) and is left to the dialog otherwise; a read-only edit
// (ES_READONLY, or EM_SETREADONLY with wParam true) takes no typing. It wants the
// characters in a dialog (WM_GETDLGCODE), and Enter too when multi-line with
// ES_WANTRETURN. It paints its text (dots for ES_PASSWORD; wrapped when multi-line) on
// white, or on the face colour when read-only.
//
// "msctls_progress32": a bar filled from the left in proportion to its position within its
// range (PBM_SETRANGE32: wParam the low end, lParam the high end, both 32-bit; 0 to 100 at
// first), the position kept inside the range (PBM_SETPOS answers the previous one,
// PBM_GETPOS the current one). A range without width shows an empty bar.
//
// All of them draw their text in the font given with WM_SETFONT (messages.h), else in the
// system font: the pinned font at 12 units.
#pragma once

#include "platform/drawing/text.h"

namespace qv::platform {

inline const Font kControlFont{L"", -12, 400};

}  // namespace qv::platform
