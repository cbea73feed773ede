// Copyright Quorvane. All rights reserved.
#include "util/value_list.h"

#include <gtest/gtest.h>

#include "util/value_test_support.h"
#include "util/value_xml.h"

namespace {

using qv::test::makeDefinition;
using Values = std::map<std::int64_t, std::int32_t>;
namespace xml = qv::util;

// Exercises saving and loading of whole value lists. A CValueList carries definitions together
// with their values and loads in place, touching the entries whose ids the document holds. A
// CValueDataList carries bare ids and value maps, so it needs the definitions as a second
// argument, and loading appends what it finds. The last test puts a value beside awkward text in
// one complete document and reads both back.
CValueData makeData(std::int64_t id, Values values) {
  CValueData data;
  data.id = id;
  data.values = std::move(values);
  return data;
}

TEST(CValueList, SaveThenLoadInPlace) {
  CValueList saved;
  saved.values() = {makeDefinition(1886541687, 0, 10000), makeDefinition(7, -10, 10, true)};
  saved.values()[0].map.values = {{-1, 1366}};
  // Key 0x100000000 needs more than 32 bits and would become 0 if cut to them, so the round trip
  // also shows that keys keep their full width.
  saved.values()[1].map.values = {{-1, 4}, {2, -3}, {0x100000000LL, 9}};
  std::wstring doc;
  EXPECT_TRUE(saved.Save(doc));

  CValueList loaded;
  loaded.values() = {makeDefinition(1886541687, 0, 10000), makeDefinition(7, -10, 10, true),
                     makeDefinition(99, 0, 1)};
  // Starts from 1 rather than the 0 of a fresh map, so that the check on id 99 can tell an
  // untouched slot from a reset one.
  loaded.values()[2].map.values = {{-1, 1}};
  EXPECT_TRUE(loaded.Load(doc));
  EXPECT_EQ(loaded.values()[0].map.values, (Values{{-1, 1366}}));
  // The default slot ends with the value of the largest key read.
  EXPECT_EQ(loaded.values()[1].map.values, (Values{{-1, 9}, {2, -3}, {0x100000000LL, 9}}));
  EXPECT_EQ(loaded.values()[2].map.values, (Values{{-1, 1}}));  // absent: unchanged

  CValueList unrelated;
  unrelated.values() = {makeDefinition(5, 0, 1)};
  // Load answers false when the document holds none of the listed ids.
  EXPECT_FALSE(unrelated.Load(doc));
}

TEST(CValueDataList, SaveMask) {
  CValueList definitions;
  definitions.values() = {makeDefinition(1, 0, 9), makeDefinition(2, 0, 9), makeDefinition(3, 0, 9),
                          makeDefinition(4, 0, 9)};
  definitions.values()[0].flags = 3;
  definitions.values()[1].flags = 2;
  definitions.values()[2].flags = 0;
  definitions.values()[3].flags = 0x20000;
  // Id 5 has no definition and is written under every mask, so each expected list ends with it. Id
  // 3, with flags 0, passes the low masks 1 and 2 but not 65536 or 0x20000, which ask for a shared
  // bit.
  const struct {
    std::int32_t mask;
    std::vector<std::int64_t> written;
  } cases[] = {
      {0, {1, 2, 3, 4, 5}}, {1, {1, 3, 4, 5}},  // flags 2: a low bit the mask lacks
      {2, {1, 2, 3, 5}},                        // flags 0x20000: the mask's bit in the high half
      {65536, {5}},                             // a high mask writes only what shares its bits
      {0x20000, {4, 5}},
  };
  for (const auto& c : cases) {
    CValueDataList list;
    for (std::int64_t id = 1; id <= 5; ++id) list.values().push_back(makeData(id, {{-1, 1}}));
    std::wstring doc;
    EXPECT_TRUE(list.Save(doc, definitions, c.mask));
    std::vector<std::int64_t> written;
    for (std::int64_t id = 1; id <= 5; ++id) {
      // The written ids are recovered by looking for each VM_ element, so the check does not
      // depend on the layout of the document.
      if (xml::XmlFindElement(doc, L"mzs", L"VM_" + std::to_wstring(id))) written.push_back(id);
    }
    EXPECT_EQ(written, c.written) << "mask " << c.mask;
  }
}

TEST(CValueDataList, LoadAppendsWhatIsFound) {
  CValueList definitions;
  definitions.values() = {makeDefinition(1, 0, 50, true), makeDefinition(2, 0, 50),
                          makeDefinition(3, 0, 50)};
  // Definition 1 gets stored values and a current key of its own, which makes visible what a
  // loaded entry takes over from it: key 8 is carried along, the current key is not.
  definitions.values()[0].map.values = {{-1, 5}, {8, 8}};
  definitions.values()[0].map.currentKey = 8;
  const std::wstring doc = L"<mzs:VM_1><rdf:_1>4,60</rdf:_1></mzs:VM_1><mzs:V_3>7</mzs:V_3>";

  CValueDataList list;
  list.values().push_back(makeData(77, {{-1, 1}}));
  EXPECT_TRUE(list.Load(doc, definitions));
  // Id 2 is not in the document and gets no entry, so the list grows from one to three, with the
  // entry it already had still in front.
  ASSERT_EQ(list.values().size(), 3u);
  EXPECT_EQ(list.values()[0].id, 77);
  EXPECT_EQ(list.values()[1].id, 1);
  // The item 4,60 is clamped to the maximum 50 and lands both in key 4 and in the default slot,
  // where it replaces the 5.
  EXPECT_EQ(list.values()[1].values, (Values{{-1, 50}, {4, 50}, {8, 8}}));
  EXPECT_EQ(list.values()[1].currentKey, -1);
  EXPECT_EQ(list.values()[2].id, 3);
  EXPECT_EQ(list.values()[2].values, (Values{{-1, 7}}));
  // The definitions themselves are left alone.
  EXPECT_EQ(definitions.values()[0].map.values, (Values{{-1, 5}, {8, 8}}));

  // With no definitions, or with nothing to find, Load answers false and appends nothing.
  EXPECT_FALSE(list.Load(doc, CValueList()));
  EXPECT_FALSE(list.Load(L"", definitions));
  EXPECT_EQ(list.values().size(), 3u);
}

TEST(CValueDataList, Id) {
  CValueDataList list;
  EXPECT_EQ(list.getId(), 0);
  list.setId(0x123456789LL);
  EXPECT_EQ(*list.idAddress(), 0x123456789LL);
}

// A whole document with texts that hold quotes, markup, "&", "]]>" and non-ASCII: every
// text reads back as it was, and none of them can add a value to the document.
TEST(ValueDocument, TrickyTextsRoundTrip) {
  // The text that holds a V_42 element uses the id of the saved value and a number inside its
  // range of 0 to 100, so clamping could not hide it if the loader took it up.
  const std::wstring texts[] = {
      L"say \"hi\" and 'bye'",
      L"a<b && c>d",
      L"x]]>y",
      L"]]>",
      L"<![CDATA[",
      L"&amp; &lt;",
      L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600",
      L"</mzs:Text><mzs:V_42>99</mzs:V_42><mzs:Text>",
      L"C:\\Users\\me\\Presets\\",
      L"",
  };
  for (const bool wrap : {true, false}) {
    for (const auto& text : texts) {
      CValueList values;
      values.values() = {makeDefinition(42, 0, 100, true)};
      values.values()[0].map.values = {{-1, 5}, {0x100000003LL, 6}};

      std::wstring doc;
      xml::XmlAppendRdfBegin(doc);
      xml::XmlAppendDocumentBegin(doc, L"mzs", L"http://example.com/preset#");
      xml::XmlAppendTextElement(doc, L"mzs", L"Text", text, wrap);
      values.Save(doc);
      xml::XmlAppendDocumentEnd(doc);
      xml::XmlAppendEndTag(doc, L"rdf", L"RDF");

      EXPECT_EQ(xml::XmlFindElement(doc, L"mzs", L"Text"), text) << text << " wrap " << wrap;
      CValueList loaded;
      loaded.values() = {makeDefinition(42, 0, 100, true)};
      // Emptied so that whatever is found afterwards must have come from the document; a fresh map
      // would already hold the default slot.
      loaded.values()[0].map.values.clear();
      EXPECT_TRUE(loaded.Load(doc));
      EXPECT_EQ(loaded.values()[0].map.values, (Values{{-1, 6}, {0x100000003LL, 6}}))
          << text << " wrap " << wrap;
    }
  }
}

}  // namespace
