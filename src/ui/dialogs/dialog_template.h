// Copyright Quorvane. All rights reserved.
// The in-memory template every toolkit dialog window is created from: the 36-byte
// standard dialog header with a font entry and no items, 600 x 400 dialog units at
// (100, 100). The real size and place come afterwards from PlaceOnMonitor.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::size_t kDialogTemplateSize = 36;

// Popup, clip children, caption, centred, font set, fixed system font, 3-D look; without
// caption when there is neither a title nor a modal frame.
inline constexpr std::uint32_t kDialogStyleWithCaption = 0x82C0084C;
inline constexpr std::uint32_t kDialogStyleWithoutCaption = 0x8200084C;
inline constexpr std::uint32_t kDialogStyleModalFrame = 0x80;
// System menu, sizing frame, maximize box.
inline constexpr std::uint32_t kDialogStyleResizable = 0xD0000;
inline constexpr std::uint32_t kDialogStyleMaximized = 0x1000000;

std::uint32_t DialogTemplateStyle(bool hasTitle, bool modalFrame, bool resizable, bool maximized);

std::array<std::uint8_t, kDialogTemplateSize> BuildDialogTemplate(std::uint32_t style);
