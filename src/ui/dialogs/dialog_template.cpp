// Copyright Quorvane. All rights reserved.
#include "ui/dialogs/dialog_template.h"

namespace {

void putWord(std::array<std::uint8_t, kDialogTemplateSize>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint32_t DialogTemplateStyle(bool hasTitle, bool modalFrame, bool resizable, bool maximized) {
  std::uint32_t style = hasTitle || modalFrame ? kDialogStyleWithCaption : kDialogStyleWithoutCaption;
  if (modalFrame) style |= kDialogStyleModalFrame;
  if (resizable) style |= kDialogStyleResizable;
  if (maximized) style |= kDialogStyleMaximized;
  return style;
}

// The menu, class, title, point size and face name that follow the header are all empty
// (zero words), and so is the padding: only the header words are written.
std::array<std::uint8_t, kDialogTemplateSize> BuildDialogTemplate(std::uint32_t style) {
  std::array<std::uint8_t, kDialogTemplateSize> bytes{};
  putWord(bytes, 0, static_cast<std::uint16_t>(style & 0xFFFF));
  putWord(bytes, 2, static_cast<std::uint16_t>(style >> 16));
  putWord(bytes, 10, 100);  // x
  putWord(bytes, 12, 100);  // y
  putWord(bytes, 14, 600);  // width, dialog units
  putWord(bytes, 16, 400);  // height
  return bytes;
}
