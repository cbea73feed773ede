// Copyright Quorvane. All rights reserved.
// The RTF reader against documents whose reading the RTF format fixes: styles and their
// groups, paragraph properties, escapes, Unicode with its stand-in characters, skipped
// destinations, and broken input that must still give its readable text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/messages/rich_text.h"

namespace {

using A = RichTextAlignment;

RichTextStyle plain() { return {}; }
RichTextStyle bold() { return {true, false, false, 24}; }
RichTextStyle italic() { return {false, true, false, 24}; }
RichTextStyle underlined() { return {false, false, true, 24}; }
RichTextStyle sized(int halfPoints) { return {false, false, false, halfPoints}; }

struct ExpectedParagraph {
  std::vector<RichTextRun> runs;
  A alignment = A::left;
};

struct ReaderCase {
  const char* name;
  std::string rtf;
  std::vector<ExpectedParagraph> paragraphs;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class RtfReaderTest : public testing::TestWithParam<ReaderCase> {};

TEST_P(RtfReaderTest, ReadsParagraphsRunsAndAlignment) {
  const ReaderCase& c = GetParam();
  const RichTextDocument document = ParseRtf(c.rtf);
  ASSERT_EQ(document.paragraphs.size(), c.paragraphs.size());
  for (std::size_t p = 0; p < c.paragraphs.size(); ++p) {
    SCOPED_TRACE(testing::Message() << "paragraph " << p);
    EXPECT_EQ(document.paragraphs[p].alignment, c.paragraphs[p].alignment);
    const std::vector<RichTextRun>& runs = document.paragraphs[p].runs;
    ASSERT_EQ(runs.size(), c.paragraphs[p].runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) {
      SCOPED_TRACE(testing::Message() << "run " << r);
      EXPECT_EQ(runs[r].text, c.paragraphs[p].runs[r].text);
      EXPECT_EQ(runs[r].style, c.paragraphs[p].runs[r].style);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfReaderTest,
    testing::Values(
        // Paragraphs; the space after a control word is its delimiter; raw line ends mean nothing.
        ReaderCase{"Paragraphs", "{\\rtf1\\ansi Hello\\par\r\nWor\nld\\par}",
                   {{{{L"Hello", plain()}}}, {{{L"World", plain()}}}}},
        ReaderCase{"TextAfterTheLastParagraphMark", "{\\rtf1 one\\par two}",
                   {{{{L"one", plain()}}}, {{{L"two", plain()}}}}},
        ReaderCase{"EmptyParagraphKeepsItsPlace", "{\\rtf1 a\\par\\par b}",
                   {{{{L"a", plain()}}}, {{}}, {{{L"b", plain()}}}}},
        // Toggles: no parameter or non-zero switches on, 0 off; \ulnone ends underlining.
        ReaderCase{"CharacterStyles", "{\\rtf1 a\\b b\\b0 c\\i d\\i0\\ul e\\ulnone f\\ul1 g\\ul0 h}",
                   {{{{L"a", plain()},
                      {L"b", bold()},
                      {L"c", plain()},
                      {L"d", italic()},
                      {L"e", underlined()},
                      {L"f", plain()},
                      {L"g", underlined()},
                      {L"h", plain()}}}}},
        // A group's formatting ends with the group.
        ReaderCase{"GroupsScopeTheStyle", "{\\rtf1 a{\\b b{\\i c}d}e}",
                   {{{{L"a", plain()},
                      {L"b", bold()},
                      {L"c", {true, true, false, 24}},
                      {L"d", bold()},
                      {L"e", plain()}}}}},
        ReaderCase{"PlainResetsCharacterFormatting", "{\\rtf1\\b\\i\\fs30 a\\plain b}",
                   {{{{L"a", {true, true, false, 30}}, {L"b", plain()}}}}},
        // \fs counts half points; sizes beyond 2 to 72 points take the nearest bound.
        ReaderCase{"FontSizes", "{\\rtf1\\fs18 x\\fs32 y\\fs99999999999999 z\\fs1 w}",
                   {{{{L"x", sized(18)}, {L"y", sized(32)}, {L"z", sized(144)}, {L"w", sized(4)}}}}},
        // Paragraph alignment lasts until \pard resets it.
        ReaderCase{"Alignment", "{\\rtf1\\qc A\\par B\\par\\pard C\\par\\qr D\\par\\qj E}",
                   {{{{L"A", plain()}}, A::centre},
                    {{{L"B", plain()}}, A::centre},
                    {{{L"C", plain()}}, A::left},
                    {{{L"D", plain()}}, A::right},
                    {{{L"E", plain()}}, A::left}}},
        ReaderCase{"LineBreaksAndTabsStayInTheParagraph", "{\\rtf1 a\\line b\\tab c}",
                   {{{{L"a\nb\tc", plain()}}}}},
        // Destinations without document text, known ones and those marked \*.
        ReaderCase{"SkippedDestinations",
                   "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                   "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}{\\*\\generator Gen;}{\\*\\unknownthing hidden}Text}",
                   {{{{L"Text", plain()}}}}},
        ReaderCase{"LiteralSymbols", "{\\rtf1 \\{x\\}\\\\ a\\~b}", {{{{L"{x}\\ a\u00A0b", plain()}}}}},
        ReaderCase{"TypographicSymbols", "{\\rtf1 \\lquote a\\rquote \\ldblquote b\\rdblquote \\emdash\\endash\\bullet}",
                   {{{{L"\u2018a\u2019\u201Cb\u201D\u2014\u2013\u2022", plain()}}}}},
        // \'hh in Windows-1252: Latin-1 above 0x9F, the typographic block from 0x80.
        ReaderCase{"HexEscapes", "{\\rtf1 caf\\'e9 \\'93q\\'94 \\'80}", {{{{L"caf\u00E9 \u201Cq\u201D \u20AC", plain()}}}}},
        // \uN replaces the next \ucN characters (1 by default; a hex escape is one).
        ReaderCase{"UnicodeSkipsItsStandIn", "{\\rtf1 \\u8364?x\\uc2\\u8364??y\\uc1\\u233\\'e9z}",
                   {{{{L"\u20ACx\u20ACy\u00E9z", plain()}}}}},
        ReaderCase{"UnicodeStandInEndsAtABrace", "{\\rtf1 {\\u8364}x}", {{{{L"\u20ACx", plain()}}}}},
        // Negative numbers stand for units above 32767; a surrogate pair is one character.
        ReaderCase{"UnicodeSurrogatePair", "{\\rtf1 \\u-10179?\\u-8704?!}", {{{{L"\U0001F600!", plain()}}}}},
        ReaderCase{"LoneSurrogatesAndHugeNumbersGiveTheReplacement",
                   "{\\rtf1 a\\u-8704?b\\u-10179?c\\u99999999999?d}",
                   {{{{L"a\uFFFDb\uFFFDc\uFFFDd", plain()}}}}},
        // Broken input keeps its readable text.
        ReaderCase{"UnclosedGroups", "{\\rtf1 {\\b open", {{{{L"open", bold()}}}}},
        ReaderCase{"ClosingBracesWithoutOpening", "{\\rtf1 a}}b}", {{{{L"ab", plain()}}}}},
        ReaderCase{"TruncatedHexEscapes", "{\\rtf1 x\\'zz y\\'4", {{{{L"xzz y", plain()}}}}},
        ReaderCase{"BackslashAtTheEnd", "{\\rtf1 x\\", {{{{L"x", plain()}}}}},
        ReaderCase{"ControlCharactersAreDropped", "{\\rtf1 a\\'00\\'07b\x01" "c}", {{{{L"abc", plain()}}}}},
        ReaderCase{"TextWithoutAHeader", "just text", {{{{L"just text", plain()}}}}},
        ReaderCase{"Empty", "", {}}));

// An empty paragraph takes the height of the style at its mark.
TEST(RtfReader, AnEmptyParagraphKeepsTheStyleAtItsMark) {
  const RichTextDocument document = ParseRtf("{\\rtf1\\fs18 a\\par\\b\\fs40\\par}");
  ASSERT_EQ(document.paragraphs.size(), 2u);
  EXPECT_EQ(document.paragraphs[0].markStyle, sized(18));
  EXPECT_EQ(document.paragraphs[1].markStyle, (RichTextStyle{true, false, false, 40}));
  EXPECT_EQ(document.PlainText(), L"a\n\n");
}

// Every prefix of a real document reads without failing, and the whole reads to its text.
TEST(RtfReader, EveryPrefixOfADocumentReads) {
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\b\\fs26 Title\\b0\\par\\pard\\fs18 Caf\\'e9 "
      "\\u8364? {\\i it}\\tab end\\par}";
  for (std::size_t n = 0; n <= rtf.size(); ++n) ParseRtf(std::string_view(rtf).substr(0, n));
  EXPECT_EQ(ParseRtf(rtf).PlainText(), L"Title\nCaf\u00E9 \u20AC it\tend\n");
}

}  // namespace
