// Copyright Quorvane. All rights reserved.
// The twelve shared fonts of the toolkit's dialogs: regular and bold at 12, 11 and 14
// units (16 and the face "Segoe UI" in the installer's variant), then the same heights
// scaled by the vertical DPI factor. The first main dialog
// makes them when its window is initialised and deletes them with its window; dialogs
// opened meanwhile find them made.
#pragma once

#include <array>

#include "platform/drawing/text.h"

inline constexpr int kDialogFontCount = 12;

struct DialogFontTable {
  std::array<qv::platform::Font, kDialogFontCount> fonts{};
  bool made = false;
};

const DialogFontTable& GetDialogFontTable();
// Fills the table from DpiScaleY; nothing when it is made already.
void MakeDialogFonts();
void DeleteDialogFonts();
