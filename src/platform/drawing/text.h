// Copyright Quorvane. All rights reserved.
// Fonts and text layout for the device context.
//
// Text is drawn with one pinned font, DejaVu Sans (regular, and bold from weight 600, each
// upright or oblique), whatever face a caller names, loaded from its file through FreeType with hinting off
// and grey antialiasing, so that the same text gives the same pixels on every machine.
#pragma once

#include <cstdint>
#include <string>

namespace qv::platform {

struct Font {
  std::wstring face;  // asked for; the pinned font is drawn
  // Negative: the character height (em size) in logical units; positive: the cell
  // height (ascent plus descent).
  int height = -12;
  int weight = 400;
  bool italic = false;     // drawn with the oblique face
  bool underline = false;  // a line under the text where it is drawn
};

// A font's vertical measures in logical units.
struct FontMetrics {
  double ascent = 0;
  double lineHeight = 0;  // ascent plus descent
};

// Layout flags of drawText (the public Win32 values of the same names). Prefix
// characters are never processed: every text is drawn as given.
inline constexpr std::uint32_t DT_LEFT = 0x0;
inline constexpr std::uint32_t DT_CENTER = 0x1;
inline constexpr std::uint32_t DT_RIGHT = 0x2;
inline constexpr std::uint32_t DT_VCENTER = 0x4;
inline constexpr std::uint32_t DT_BOTTOM = 0x8;
inline constexpr std::uint32_t DT_WORDBREAK = 0x10;
inline constexpr std::uint32_t DT_SINGLELINE = 0x20;
inline constexpr std::uint32_t DT_NOPREFIX = 0x800;

// Whether the pinned font files could be loaded; without them no text is drawn and
// every measurement is empty.
bool pinnedFontAvailable();

}  // namespace qv::platform
