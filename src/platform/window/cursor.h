// Copyright Quorvane. All rights reserved.
// Cursors: pictures with a hot spot that show where the mouse points, and the thread's
// current cursor.
//
// There is no pointer device behind this window system, so "showing" a cursor means
// making it the current one: a presenter that puts the windows on a real display maps
// the current cursor onto its own (the system cursors by their numbers, the others by
// their pictures). A module's own cursors are "CURSOR" resources of its resource table,
// each an XPM picture (the X11 pixmap text format) of 32 x 32 pixels in black, white and
// transparent with its hot spot in the values line. Cursors are loaded once per module
// and id and live as long as the process: their handles never need freeing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/module/module_base.h"
#include "platform/window/geometry.h"

namespace qv::platform {

struct Cursor;
using CursorHandle = const Cursor*;

// The system cursors, by the numbers the Win32 interface publishes for them.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_SIZENWSE = 32642;

inline constexpr int kCursorSize = 32;

enum class CursorPixel : std::uint8_t { transparent, black, white };

struct CursorPicture {
  Point hotSpot;
  std::vector<CursorPixel> pixels;  // kCursorSize rows of kCursorSize, top row first
  CursorPixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kCursorSize + x)]; }
};

// Reads an XPM picture of 32 x 32 pixels, one character per pixel, whose colours are
// None, #000000 and #FFFFFF, with a hot spot inside it. None for anything else.
std::optional<CursorPicture> parseCursorPicture(std::span<const std::uint8_t> bytes);

// The module's cursor resource `id`; null when the module has none or it is no cursor
// picture.
CursorHandle loadCursor(ModuleHandle module, int id);
// A system cursor (IDC_*); null for a number that names none.
CursorHandle loadSystemCursor(int id);

// Makes the cursor current for the calling thread (null: none shows) and answers the
// previous one. The arrow is current at first.
CursorHandle setCursor(CursorHandle cursor);
CursorHandle getCursor();

// What a cursor is: a system cursor's number or the resource id it was loaded by, and
// whether it is a system cursor; its picture (none for system cursors).
int cursorId(CursorHandle cursor);
bool isSystemCursor(CursorHandle cursor);
const CursorPicture* cursorPicture(CursorHandle cursor);

}  // namespace qv::platform
