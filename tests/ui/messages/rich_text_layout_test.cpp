// Copyright Quorvane. All rights reserved.
// The rich-text layout on a measure whose widths and heights are simple formulas: every
// character is a quarter of the size in half points wide (6 units at 12 points), the
// ascent a third and the line height a half of it. Expected lines follow from those.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/messages/rich_text.h"

namespace {

class FormulaMeasure final : public RichTextMeasure {
 public:
  double Advance(std::wstring_view text, const RichTextStyle& style) override {
    return static_cast<double>(text.size()) * style.halfPoints / 4.0;
  }
  RichTextMetrics Metrics(const RichTextStyle& style) override {
    return {style.halfPoints / 3.0, style.halfPoints / 2.0};
  }
};

const RichTextStyle kPlain{};
const RichTextStyle kBold{true, false, false, 24};
const RichTextStyle kLarge{false, false, false, 48};

RichTextParagraph paragraph(std::vector<RichTextRun> runs, RichTextAlignment alignment = RichTextAlignment::left,
                            int startIndent = 0, int rightIndent = 0) {
  RichTextParagraph p;
  p.runs = std::move(runs);
  p.alignment = alignment;
  p.startIndent = startIndent;
  p.rightIndent = rightIndent;
  return p;
}

struct ExpectedLine {
  double top;
  double baseline;
  double height;
  std::vector<RichTextPiece> pieces;
};

struct LayoutCase {
  const char* name;
  std::vector<RichTextParagraph> paragraphs;
  double width;
  std::vector<ExpectedLine> lines;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RichTextLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(RichTextLayoutTest, BreaksPlacesAndAlignsTheLines) {
  const LayoutCase& c = GetParam();
  RichTextDocument document;
  document.paragraphs = c.paragraphs;
  FormulaMeasure measure;
  const RichTextLayout layout = LayoutRichText(document, c.width, measure);
  ASSERT_EQ(layout.lines.size(), c.lines.size());
  double height = 0;
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i);
    const RichTextLine& line = layout.lines[i];
    EXPECT_DOUBLE_EQ(line.top, c.lines[i].top);
    EXPECT_DOUBLE_EQ(line.baseline, c.lines[i].baseline);
    EXPECT_DOUBLE_EQ(line.height, c.lines[i].height);
    ASSERT_EQ(line.pieces.size(), c.lines[i].pieces.size());
    for (std::size_t p = 0; p < line.pieces.size(); ++p) {
      EXPECT_DOUBLE_EQ(line.pieces[p].x, c.lines[i].pieces[p].x);
      EXPECT_EQ(line.pieces[p].text, c.lines[i].pieces[p].text);
      EXPECT_EQ(line.pieces[p].style, c.lines[i].pieces[p].style);
    }
    height += c.lines[i].height;
  }
  EXPECT_DOUBLE_EQ(layout.height, height);
}

INSTANTIATE_TEST_SUITE_P(
    Paragraphs, RichTextLayoutTest,
    testing::Values(
        // "aaa bbb" is 42 wide; with " ccc" it would be 66 of 60.
        LayoutCase{"WrapsBetweenWords", {paragraph({{L"aaa bbb ccc", kPlain}})}, 60,
                   {{0, 8, 12, {{0, L"aaa bbb", kPlain}}}, {12, 20, 12, {{0, L"ccc", kPlain}}}}},
        LayoutCase{"AWordWiderThanTheLineKeepsALineOfItsOwn", {paragraph({{L"abcdefghijklmno xy", kPlain}})}, 60,
                   {{0, 8, 12, {{0, L"abcdefghijklmno", kPlain}}}, {12, 20, 12, {{0, L"xy", kPlain}}}}},
        LayoutCase{"SpacesAtAParagraphsStartAreDropped", {paragraph({{L"  ab", kPlain}})}, 60,
                   {{0, 8, 12, {{0, L"ab", kPlain}}}}},
        LayoutCase{"Centred", {paragraph({{L"ab", kPlain}}, RichTextAlignment::centre)}, 60,
                   {{0, 8, 12, {{24, L"ab", kPlain}}}}},
        LayoutCase{"Right", {paragraph({{L"ab", kPlain}}, RichTextAlignment::right)}, 60,
                   {{0, 8, 12, {{48, L"ab", kPlain}}}}},
        // The space goes with the text before it; a new style starts a new piece.
        LayoutCase{"StylesMakePieces", {paragraph({{L"aa ", kPlain}, {L"bb", kBold}})}, 60,
                   {{0, 8, 12, {{0, L"aa ", kPlain}, {18, L"bb", kBold}}}}},
        // A word in two styles moves to the next line whole.
        LayoutCase{"AWordInTwoStylesWrapsWhole", {paragraph({{L"xxxxxxxx a", kPlain}, {L"b", kBold}})}, 60,
                   {{0, 8, 12, {{0, L"xxxxxxxx", kPlain}}}, {12, 20, 12, {{0, L"a", kPlain}, {6, L"b", kBold}}}}},
        // The tallest style sets the line's height and baseline.
        LayoutCase{"MixedSizesShareABaseline", {paragraph({{L"a", kPlain}, {L"b", kLarge}})}, 60,
                   {{0, 16, 24, {{0, L"a", kPlain}, {6, L"b", kLarge}}}}},
        LayoutCase{"TabsGoToTheNextStop", {paragraph({{L"a\tb\tc", kPlain}})}, 200,
                   {{0, 8, 12, {{0, L"a", kPlain}, {48, L"b", kPlain}, {96, L"c", kPlain}}}}},
        LayoutCase{"ATabPastTheWidthStartsANewLine", {paragraph({{L"aaaaaaaa\tb", kPlain}})}, 50,
                   {{0, 8, 12, {{0, L"aaaaaaaa", kPlain}}}, {12, 20, 12, {{48, L"b", kPlain}}}}},
        // Indents in twips, 15 to a unit: 10 units each side leave 60 of 80.
        LayoutCase{"IndentsNarrowTheLines", {paragraph({{L"aaa bbb ccc", kPlain}}, RichTextAlignment::left, 150, 150)},
                   80, {{0, 8, 12, {{10, L"aaa bbb", kPlain}}}, {12, 20, 12, {{10, L"ccc", kPlain}}}}},
        // Centred between 20 and 80: 12 wide around 50.
        LayoutCase{"CentredBetweenTheIndents", {paragraph({{L"ab", kPlain}}, RichTextAlignment::centre, 300, 0)}, 80,
                   {{0, 8, 12, {{44, L"ab", kPlain}}}}},
        LayoutCase{"RightAtTheRightIndent", {paragraph({{L"ab", kPlain}}, RichTextAlignment::right, 0, 150)}, 60,
                   {{0, 8, 12, {{38, L"ab", kPlain}}}}},
        // Stops count from the edge: text at 30 tabs to 48.
        LayoutCase{"TabStopsCountFromTheEdge", {paragraph({{L"a\tb", kPlain}}, RichTextAlignment::left, 450, 0)}, 200,
                   {{0, 8, 12, {{30, L"a", kPlain}, {48, L"b", kPlain}}}}},
        LayoutCase{"LineBreaks", {paragraph({{L"a\nb", kPlain}})}, 60,
                   {{0, 8, 12, {{0, L"a", kPlain}}}, {12, 20, 12, {{0, L"b", kPlain}}}}},
        // An empty paragraph is a line as high as the style at its mark.
        LayoutCase{"EmptyParagraphs",
                   {paragraph({{L"a", kPlain}}), [] {
                      RichTextParagraph p;
                      p.markStyle = kLarge;
                      return p;
                    }(), paragraph({{L"b", kPlain}})},
                   60,
                   {{0, 8, 12, {{0, L"a", kPlain}}}, {12, 28, 24, {}}, {36, 44, 12, {{0, L"b", kPlain}}}}}));

}  // namespace
