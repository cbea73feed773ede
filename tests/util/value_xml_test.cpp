// Copyright Quorvane. All rights reserved.
#include "util/value_xml.h"

#include <gtest/gtest.h>

namespace qv::util {
namespace {

// The bytes stored preference and preset files rely on.
TEST(ValueXml, DocumentFrame) {
  // The calls nest from the outside in: RDF start, document start, the texts, document end, RDF
  // end. Start tags of the frame and text elements finish their line with CRLF, but the two
  // closing tags follow each other without one, and nothing comes after the last.
  std::wstring doc;
  XmlAppendRdfBegin(doc);
  XmlAppendDocumentBegin(doc, L"mzs", L"http://example.com/prefs#");
  XmlAppendTextElement(doc, L"mzs", L"PresetLocation", L"C:/Users/me/Presets", true);
  XmlAppendTextElement(doc, L"mzs", L"Name", L"Soft", false);
  // An empty text still gets its CDATA section when wrapping is asked for.
  XmlAppendTextElement(doc, L"mzs", L"Empty", L"", true);
  XmlAppendDocumentEnd(doc);
  XmlAppendEndTag(doc, L"rdf", L"RDF");
  EXPECT_EQ(doc,
            L"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\r\n"
            L"<rdf:Document rdf:about=\"\" xmlns:mzs=\"http://example.com/prefs#\">\r\n"
            L"<mzs:PresetLocation><![CDATA[C:/Users/me/Presets]]></mzs:PresetLocation>\r\n"
            L"<mzs:Name>Soft</mzs:Name>\r\n"
            L"<mzs:Empty><![CDATA[]]></mzs:Empty>\r\n"
            L"</rdf:Document></rdf:RDF>");
}

TEST(ValueXml, NamesAndNumbers) {
  // An empty prefix drops the colon along with it. Numbers are appended without any separator,
  // which is why the 32-bit minimum and the 64-bit maximum run together in the expected string.
  std::wstring doc;
  XmlAppendQualifiedName(doc, L"", L"plain");
  XmlAppendStartTag(doc, L"", L"a");
  XmlAppendNumber(doc, -2147483648LL);
  XmlAppendNumber(doc, 9223372036854775807LL);
  XmlAppendEndTag(doc, L"rdf", L"_1");
  EXPECT_EQ(doc, L"plain<a>-21474836489223372036854775807</rdf:_1>");
}

TEST(ValueXml, TextThatCannotStandAsIsIsEscaped) {
  // Asking for CDATA is not binding: a text with just an ampersand is wrapped, but one with angle
  // brackets or the end mark of a section is written with entities instead. Quotes stay as they
  // are in element text.
  const struct {
    std::wstring text;
    bool wrap;
    std::wstring written;
  } cases[] = {
      {L"A & B", true, L"<![CDATA[A & B]]>"}, {L"A & B", false, L"A &amp; B"},
      {L"a<b>c", true, L"a&lt;b&gt;c"},       {L"x]]>y", true, L"x]]&gt;y"},
      {L"say \"hi\"", false, L"say \"hi\""},  {L"Gr\u00fc\u00dfe", false, L"Gr\u00fc\u00dfe"},
  };
  for (const auto& c : cases) {
    std::wstring doc;
    XmlAppendTextElement(doc, L"mzs", L"T", c.text, c.wrap);
    EXPECT_EQ(doc, L"<mzs:T>" + c.written + L"</mzs:T>\r\n") << c.text;
  }
  std::wstring doc;
  // Inside an attribute a quote would end the value, so here it does become an entity.
  XmlAppendDocumentBegin(doc, L"mzs", L"urn:a\"b&c");
  EXPECT_EQ(doc, L"<rdf:Document rdf:about=\"\" xmlns:mzs=\"urn:a&quot;b&amp;c\">\r\n");
}

TEST(ValueXml, FindElement) {
  // No value means that there is no such element, which differs from an element with empty
  // content, as the second case shows. The name has to match in full, so AB is not taken for A. An
  // end tag counts only after the start tag, and a CDATA section in the content is unwrapped.
  const struct {
    std::wstring document;
    std::wstring name;
    std::optional<std::wstring> content;
  } cases[] = {
      {L"<mzs:A>1</mzs:A>", L"A", L"1"},
      {L"x<mzs:A></mzs:A>y", L"A", L""},
      {L"<mzs:A>1</mzs:A><mzs:A>2</mzs:A>", L"A", L"1"},
      {L"<mzs:A x=\"1\">1</mzs:A>", L"A", std::nullopt},  // attributes: not this element
      {L"</mzs:A><mzs:A>1", L"A", std::nullopt},
      {L"<mzs:A>1", L"A", std::nullopt},
      {L"1</mzs:A>", L"A", std::nullopt},
      {L"<mzs:AB>1</mzs:AB>", L"A", std::nullopt},
      {L"<mzs:A><![CDATA[a<b]]></mzs:A>", L"A", L"a<b"},
      {L"", L"A", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlFindElement(c.document, L"mzs", c.name), c.content) << c.document;
  }
}

TEST(ValueXml, WholeDocumentsEndAsWrittenAndTheirTagsNest) {
  const std::wstring begin =
      L"<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\r\n"
      L"<rdf:Document rdf:about=\"\" xmlns:mzs=\"http://example.com/p#\">\r\n";
  const std::wstring end = L"</rdf:Document></rdf:RDF>";
  const std::wstring value =
      L"<mzs:VM_7>\r\n<rdf:Seq>\r\n<rdf:_1>-1,5</rdf:_1>\r\n</rdf:Seq>\r\n</mzs:VM_7>\r\n";
  // Both ways of writing each awkward text go into one document, so the nesting check meets them
  // exactly as the writer leaves them.
  std::wstring texts;
  for (const wchar_t* text : {L"a<b>]]>&c", L"x>y", L"]]>"}) {
    XmlAppendTextElement(texts, L"mzs", L"T", text, true);
    XmlAppendTextElement(texts, L"mzs", L"T", text, false);
  }
  // `ends` tells whether the document closes as a finished one does, and `whole` whether its tags
  // nest properly as well. The cases with only `ends` set carry damage further up, such as crossed
  // elements, which a look at the last characters would miss. White space after the end is
  // accepted, other text is not.
  const struct {
    const char* what;
    std::wstring document;
    bool ends;
    bool whole;
  } cases[] = {
      {"as written", begin + value + end, true, true},
      {"texts as they are written", begin + texts + end, true, true},
      {"white space after the end", begin + value + end + L"\r\n \t", true, true},
      {"empty element, CDATA holding tags", begin + L"<mzs:L><![CDATA[</a><b>]]></mzs:L><x/>" + end,
       true, true},
      {"declaration and comment", L"<?xml version=\"1.0\"?><!-- <a> -->" + begin + end, true, true},
      {"cut short", (begin + value + end).substr(0, 100), false, false},
      {"end tags cut", begin + value + end.substr(0, end.size() - 1), false, false},
      {"text after the end", begin + value + end + L"x", false, false},
      {"an end tag renamed", begin + L"<mzs:VM_7><rdf:_1>-1,5</rdf:_1></mzs:VM_8>" + end, true,
       false},
      {"a start tag renamed", begin + L"<mzs:VM_8><rdf:_1>-1,5</rdf:_1></mzs:VM_7>" + end, true,
       false},
      {"an end tag lost", begin + L"<mzs:VM_7><rdf:_1>-1,5</rdf:_1>" + end, true, false},
      {"elements crossed", begin + L"<a><b></a></b>" + end, true, false},
      {"a tag left open", begin + L"<mzs:VM_7" + end, true, false},
      {"a CDATA section left open", begin + L"<mzs:L><![CDATA[x</mzs:L>" + end, true, false},
      {"only the end", end, true, false},
      {"garbage", L"\x01\x02<<<&&&]]>", false, false},
      {"nothing", L"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(XmlHasDocumentEnd(c.document), c.ends);
    EXPECT_EQ(XmlIsWholeDocument(c.document), c.whole);
  }
}

TEST(ValueXml, StripCData) {
  // Entities are decoded once, so a doubly escaped one comes back as a plain entity, and inside a
  // CDATA section they are left alone. Sections that follow each other are joined; that is how a
  // text can carry the end mark itself, with its brackets closing one section and its last
  // character opening the next. A section that is never closed stays as it stands.
  const struct {
    std::wstring text;
    std::wstring plain;
  } cases[] = {
      {L"<![CDATA[C:\\a&b]]>", L"C:\\a&b"},
      {L"plain", L"plain"},
      {L"a &amp; b &lt;&gt;&quot;&apos;", L"a & b <>\"'"},
      {L"A & B; &amp", L"A & B; &amp"},  // not an entity: left as it is
      {L"&amp;lt;", L"&lt;"},
      {L"<![CDATA[x]]]]><![CDATA[>y]]>", L"x]]>y"},
      {L"a<![CDATA[&amp;]]>&amp;", L"a&amp;&"},
      {L"<![CDATA[open", L"<![CDATA[open"},
      {L"]]>", L"]]>"},
  };
  for (const auto& c : cases) EXPECT_EQ(XmlStripCData(c.text), c.plain) << c.text;
}

}  // namespace
}  // namespace qv::util
