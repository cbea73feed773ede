// Copyright Quorvane. All rights reserved.
// Text layout on a cairo context, for the device context. Not for other callers.
#pragma once

#include <cairo.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drawing/text.h"

namespace qv::platform::detail {

struct TextLine {
  std::string utf8;
  double width = 0;
};

using TextMetrics = FontMetrics;

// Makes the pinned font of `font` current on the context; none without the font files.
std::optional<TextMetrics> selectFont(cairo_t* cr, const Font& font);

// The text's lines: broken at line feeds (a carriage return before one is dropped) and,
// with a wrap width, between words so that each line fits where it can (a word wider
// than the width keeps a line of its own).
// The advance of one line of text in the font made current last.
double lineAdvance(cairo_t* cr, std::wstring_view text);

std::vector<TextLine> layoutLines(cairo_t* cr, const std::wstring& text,
                                  std::optional<double> wrapWidth);

}  // namespace qv::platform::detail
