// Copyright Quorvane. All rights reserved.
#include "platform/drawing/text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <memory>
#include <mutex>

#include "base/assertion.h"
#include "platform/drawing/text_layout.h"

namespace qv::platform {
namespace {

// fonts-dejavu-core puts its files here.
constexpr const char* kRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kObliqueFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
constexpr const char* kBoldObliqueFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
constexpr int kBoldWeight = 600;

struct PinnedFonts {
  cairo_font_face_t* regular = nullptr;
  cairo_font_face_t* bold = nullptr;
  cairo_font_face_t* oblique = nullptr;  // null when its file is missing: upright instead
  cairo_font_face_t* boldOblique = nullptr;
  // The faces stay with cairo's font cache, which outlives every plug-in (surface.cpp
  // keeps cairo loaded); the options are the plug-in's own, freed when it is unloaded.
  std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options{
      nullptr, &cairo_font_options_destroy};
};

// Gives null when FreeType can't open the file. The cairo face draws through the FT_Face without
// taking it over, so the FT_Face has to stay open as long as cairo may use it and is not released
// here.
cairo_font_face_t* loadFace(FT_Library library, const char* file) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file, 0, &face) != 0) return nullptr;
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

// Loaded once and kept for the process: the faces are shared by every context.
const PinnedFonts& pinnedFonts() {
  // A function-local static is initialised once even when several threads arrive together; the
  // others wait until loading is done.
  static const PinnedFonts fonts = [] {
    PinnedFonts loaded;
    FT_Library library = nullptr;
    // Without FreeType every face stays null and the options are never created, so callers must
    // ask pinnedFontAvailable() before using either.
    if (FT_Init_FreeType(&library) != 0) return loaded;
    loaded.regular = loadFace(library, kRegularFile);
    loaded.bold = loadFace(library, kBoldFile);
    loaded.oblique = loadFace(library, kObliqueFile);
    loaded.boldOblique = loadFace(library, kBoldObliqueFile);
    loaded.options.reset(cairo_font_options_create());
    // With hinting off, glyph shapes and metrics grow in proportion to the size. selectFont relies
    // on this when it measures at size 1 and multiplies.
    cairo_font_options_set_hint_style(loaded.options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(loaded.options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(loaded.options.get(), CAIRO_ANTIALIAS_GRAY);
    // Only the upright faces are required; a missing oblique file is handled in selectFont.
    QV_ASSERT(loaded.regular != nullptr && loaded.bold != nullptr,
              "the pinned font files (fonts-dejavu-core) could not be loaded");
    return loaded;
  }();
  return fonts;
}

// Expects a valid code point, which utf8() ensures. The lead byte takes the top bits and each
// following byte six more: U+00E9 becomes C3 A9, U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8(std::wstring_view text) {
  std::string out;
  for (const wchar_t c : text) {
    const auto code = static_cast<char32_t>(c);
    // Surrogates and values past Unicode are no characters: drawn as the replacement.
    const bool valid = code < 0x110000 && (code < 0xD800 || code > 0xDFFF);
    appendUtf8(out, valid ? code : U'\uFFFD');
  }
  return out;
}

// Measures in the context's current font and size. The advance, unlike the inked extent, counts
// spaces at either end.
double advance(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  return extents.x_advance;
}

// Fills lines greedily: words join `current` until the next one would pass the width, then
// `current` is written out and that word starts a new line.
void wrapParagraph(cairo_t* cr, std::wstring_view paragraph, double width,
                   std::vector<detail::TextLine>& lines) {
  std::wstring current;
  std::size_t start = 0;
  // The <= lets an empty paragraph run once and still give one empty line. It also picks up the
  // empty word after a trailing space, which keeps that space on the line.
  while (start <= paragraph.size()) {
    std::size_t end = paragraph.find(L' ', start);
    if (end == std::wstring_view::npos) end = paragraph.size();
    const std::wstring_view word = paragraph.substr(start, end - start);
    // Neighbouring spaces yield empty words, so double spaces inside a line survive, while spaces
    // at the start of a line vanish because `current` is still empty.
    std::wstring candidate = current.empty() ? std::wstring(word) : current + L' ' + std::wstring(word);
    // The whole candidate is measured, not a sum of word widths. An empty `current` never breaks,
    // so an overlong word is placed anyway instead of producing an empty line before it.
    if (!current.empty() && advance(cr, utf8(candidate)) > width) {
      const std::string line = utf8(current);
      lines.push_back({line, advance(cr, line)});
      candidate = word;
    }
    current = std::move(candidate);
    start = end + 1;
  }
  const std::string line = utf8(current);
  lines.push_back({line, advance(cr, line)});
}

}  // namespace

bool pinnedFontAvailable() { return pinnedFonts().regular != nullptr && pinnedFonts().bold != nullptr; }

namespace detail {

// Must run before anything is measured on the context, since advance() uses whatever font is
// current there.
std::optional<TextMetrics> selectFont(cairo_t* cr, const Font& font) {
  if (!pinnedFontAvailable()) return std::nullopt;
  const PinnedFonts& fonts = pinnedFonts();
  const bool bold = font.weight >= kBoldWeight;
  cairo_font_face_t* upright = bold ? fonts.bold : fonts.regular;
  cairo_font_face_t* oblique = bold ? fonts.boldOblique : fonts.oblique;
  cairo_set_font_face(cr, font.italic && oblique != nullptr ? oblique : upright);
  cairo_set_font_options(cr, fonts.options.get());
  // At size 1 the extents are fractions of the em, ready to be scaled to any size.
  cairo_set_font_size(cr, 1);
  cairo_font_extents_t unit;
  cairo_font_extents(cr, &unit);
  const double cell = unit.ascent + unit.descent;
  // Height -12 gives an em of 12. A positive height is divided by the cell: 20 with a cell of 1.25
  // gives 16. Height 0 gives 0, and the check on cell avoids dividing by zero.
  const double em = font.height < 0 ? -font.height : (cell > 0 ? font.height / cell : 0);
  cairo_set_font_size(cr, em);
  return TextMetrics{unit.ascent * em, cell * em};
}

std::vector<TextLine> layoutLines(cairo_t* cr, const std::wstring& text,
                                  std::optional<double> wrapWidth) {
  std::vector<TextLine> lines;
  std::size_t start = 0;
  // As in wrapParagraph, <= keeps the empty piece at the end: an empty text gives one line and
  // "a\n" gives two.
  while (start <= text.size()) {
    std::size_t end = text.find(L'\n', start);
    if (end == std::wstring::npos) end = text.size();
    std::wstring_view paragraph(text.data() + start, end - start);
    // Drops a single carriage return, also at the very end of the text where no line feed follows.
    if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.remove_suffix(1);
    // Tests whether a width was given, not its value: a width of 0 still wraps, one word to a
    // line.
    if (wrapWidth) {
      wrapParagraph(cr, paragraph, *wrapWidth, lines);
    } else {
      const std::string line = utf8(paragraph);
      lines.push_back({line, advance(cr, line)});
    }
    start = end + 1;
  }
  return lines;
}

// Measures the text as a single line; line feeds are not split here as they are in layoutLines.
double lineAdvance(cairo_t* cr, std::wstring_view text) { return advance(cr, utf8(text)); }

}  // namespace detail
}  // namespace qv::platform
