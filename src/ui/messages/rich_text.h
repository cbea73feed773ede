// Copyright Quorvane. All rights reserved.
// Formatted text as the licence viewer shows it: paragraphs of styled runs read from an
// RTF document, and their layout into word-wrapped lines.
//
// The reader takes the subset of RTF that a plain legal document uses: groups, paragraph
// and line breaks, tabs, bold, italic, underline, font size, left, centred and right
// paragraphs, the \'hh (Windows-1252) and \uN escapes and the usual typographic symbols;
// destinations that hold no text (font and colour tables, style sheets, document
// information, pictures, fields' instructions, anything marked \*) are skipped. Nothing
// in the input can make it fail: unbalanced braces, truncated escapes and stray bytes
// give the readable text around them.
//
// The layout breaks lines between words (a word wider than the width keeps a line of its
// own) between the paragraph's indents, advances tabs to the next stop and aligns each
// line as its paragraph says. Widths
// come from a measure the caller supplies, so the layout is the same on any device.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct RichTextStyle {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;  // the font size in half points, as RTF counts it
  friend bool operator==(const RichTextStyle&, const RichTextStyle&) = default;
};

enum class RichTextAlignment { left, centre, right };

// Text of one style; L'\t' is a tab and L'\n' a line break inside the paragraph.
struct RichTextRun {
  std::wstring text;
  RichTextStyle style;
  friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

struct RichTextParagraph {
  std::vector<RichTextRun> runs;
  RichTextAlignment alignment = RichTextAlignment::left;
  RichTextStyle markStyle;  // the style at the paragraph's end: an empty paragraph's height
  // Room kept free at the line's start and end, in twips (1/1440 inch).
  int startIndent = 0;
  int rightIndent = 0;
};

struct RichTextDocument {
  std::vector<RichTextParagraph> paragraphs;
  // The text alone, paragraphs ended by line feeds.
  std::wstring PlainText() const;
};

RichTextDocument ParseRtf(std::string_view rtf);

// What the layout needs of a device, in logical units.
struct RichTextMetrics {
  double ascent = 0;
  double lineHeight = 0;
};
class RichTextMeasure {
 public:
  virtual double Advance(std::wstring_view text, const RichTextStyle& style) = 0;
  virtual RichTextMetrics Metrics(const RichTextStyle& style) = 0;

 protected:
  ~RichTextMeasure() = default;
};

// Text of one style at `x` from the line's start, drawn with its baseline on the line's.
struct RichTextPiece {
  double x = 0;
  std::wstring text;
  RichTextStyle style;
};
struct RichTextLine {
  double top = 0;
  double baseline = 0;  // from the layout's top
  double height = 0;
  std::vector<RichTextPiece> pieces;
};
struct RichTextLayout {
  std::vector<RichTextLine> lines;
  double height = 0;
};

// Tab stops lie this far apart, in logical units (half an inch), counted from the left
// edge whatever the paragraph's indent.
inline constexpr double kRichTextTabStop = 48;
// Twips to logical units (1/96 inch).
inline constexpr double kRichTextTwipsPerUnit = 15;

RichTextLayout LayoutRichText(const RichTextDocument& document, double width, RichTextMeasure& measure);
