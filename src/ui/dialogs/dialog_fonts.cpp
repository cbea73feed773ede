// Copyright Quorvane. All rights reserved.
#include "ui/dialogs/dialog_fonts.h"

#include "ui/draw/geometry.h"
#include "ui/draw/toolkit_variant.h"

namespace {

DialogFontTable& table() {
  static DialogFontTable fonts;
  return fonts;
}

}  // namespace

const DialogFontTable& GetDialogFontTable() { return table(); }

void MakeDialogFonts() {
  DialogFontTable& t = table();
  if (t.made) return;
  // The installer's dialogs ask for another face and a larger large font.
  const bool installer = qv::ui::installerVariant();
  const wchar_t* face = installer ? L"Segoe UI" : L"Trebuchet MS";
  const int heights[] = {-12, -11, installer ? -16 : -14};
  for (int i = 0; i < 3; ++i) {
    // The scaled heights drop the fraction toward zero.
    const int scaled = static_cast<int>(heights[i] * DpiScaleY);
    for (int bold = 0; bold < 2; ++bold) {
      const int weight = bold ? 700 : 400;
      t.fonts[static_cast<std::size_t>(2 * i + bold)] = {face, heights[i], weight};
      t.fonts[static_cast<std::size_t>(6 + 2 * i + bold)] = {face, scaled, weight};
    }
  }
  t.made = true;
}

void DeleteDialogFonts() { table() = {}; }
