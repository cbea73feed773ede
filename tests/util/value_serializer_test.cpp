// Copyright Quorvane. All rights reserved.
#include "util/value_serializer.h"

#include <gtest/gtest.h>

#include <limits>

#include "util/value_test_support.h"

namespace {

using qv::test::makeDefinition;
using Values = std::map<std::int64_t, std::int32_t>;

// Covers how one value map turns into XML and back. The helpers write and read wrap a serializer
// around a local map, so a test hands in plain keys and values and compares plain results. Writing
// gives a VM_ element with numbered items; reading also takes the single V_ form and an
// alternative element name, clamps to the definition's range and mirrors the last item read into
// the default slot, key -1. Long lists, odd numbers and broken documents follow.
std::wstring write(const Values& values, std::int64_t id) {
  CValueMap map;
  map.values = values;
  map.id = id;
  CValueSerializer serializer;
  serializer.SetValueMap(&map);
  std::wstring doc;
  EXPECT_TRUE(serializer.Write(doc));
  return doc;
}

// Holds the answer of Read beside the values it left, since a read that finds nothing can still
// change the map by dropping its keyed values.
struct ReadOutcome {
  bool found;
  Values values;
};

// Reads into a map that begins with `start` and has the definition's id. The current key is set to
// 3 beforehand, so that each use also checks that Read puts it back to -1, whether or not it found
// anything.
ReadOutcome read(std::wstring_view document, const CValue& definition, Values start = {{-1, 0}}) {
  CValueMap map;
  map.values = std::move(start);
  map.id = definition.map.id;
  map.currentKey = 3;
  CValueSerializer serializer;
  serializer.SetValueMap(&map);
  serializer.SetDefinition(&definition);
  const bool found = serializer.Read(document);
  EXPECT_EQ(map.currentKey, -1);
  return {found, map.values};
}

TEST(CValueSerializer, WritesTheKeyedElement) {
  // Items are numbered from 1 in ascending key order, and the number in the tag is independent of
  // the key: key 3 sits in item _2.
  EXPECT_EQ(write({{-1, 80}, {3, 55}}, 42),
            L"<mzs:VM_42>\r\n<rdf:Seq>\r\n<rdf:_1>-1,80</rdf:_1>\r\n<rdf:_2>3,55</rdf:_2>\r\n"
            L"</rdf:Seq>\r\n</mzs:VM_42>\r\n");
  EXPECT_EQ(write({{-1, 0}}, 1886541687),
            L"<mzs:VM_1886541687>\r\n<rdf:Seq>\r\n<rdf:_1>-1,0</rdf:_1>\r\n</rdf:Seq>\r\n"
            L"</mzs:VM_1886541687>\r\n");
  // An empty map writes nothing at all, yet Write still answers true, which the helper checks.
  EXPECT_EQ(write({}, 42), L"");
}

TEST(CValueSerializer, WritesTheIdAsItsLow32BitsAndKeysInFull) {
  // The id 0x10000002A loses its high half and becomes 0x2A, which is 42, while the key
  // 0x100000005 is written whole as 4294967301.
  const std::wstring doc = write({{-1, 1}, {0x100000005LL, 7}}, 0x10000002ALL);
  EXPECT_EQ(
      doc,
      L"<mzs:VM_42>\r\n<rdf:Seq>\r\n<rdf:_1>-1,1</rdf:_1>\r\n<rdf:_2>4294967301,7</rdf:_2>\r\n"
      L"</rdf:Seq>\r\n</mzs:VM_42>\r\n");
  // The low half is taken as a signed number, so 0xFFFFFFFF appears as -1.
  EXPECT_NE(write({{-1, 1}}, 0xFFFFFFFFLL).find(L"<mzs:VM_-1>"), std::wstring::npos);
}

TEST(CValueSerializer, KeysBeyond32BitsRoundTrip) {
  // The smallest 64-bit key sorts ahead of -1, so the default slot is not the first item here; the
  // largest key comes last and brings the 9.
  const Values values = {{std::numeric_limits<std::int64_t>::min(), -4},
                         {-1, 2},
                         {5, 3},
                         {0x100000005LL, 7},
                         {std::numeric_limits<std::int64_t>::max(), 9}};
  const CValue definition = makeDefinition(0x10000002ALL, -100, 100, true);
  // The wide id is found again because reading shortens it to 42 just as writing did.
  const ReadOutcome r = read(write(values, definition.map.id), definition, {});
  EXPECT_TRUE(r.found);
  // The default slot takes the last item read, the one with the largest key.
  Values expected = values;
  expected[-1] = 9;
  EXPECT_EQ(r.values, expected);
}

TEST(CValueSerializer, NoMapOrNoDefinition) {
  CValueSerializer serializer;
  std::wstring doc;
  EXPECT_FALSE(serializer.Write(doc));
  EXPECT_FALSE(serializer.Read(L"<mzs:V_0>1</mzs:V_0>"));
  // A fresh map has id 0, so V_0 names it, and the refusal comes from the absent definition alone.
  CValueMap map;
  serializer.SetValueMap(&map);
  EXPECT_FALSE(serializer.Read(L"<mzs:V_0>1</mzs:V_0>"));
  EXPECT_EQ(serializer.GetValueMap(), &map);
  EXPECT_EQ(serializer.GetDefinition(), nullptr);
}

TEST(CValueSerializer, ReadsEachForm) {
  CValue withAlternative = makeDefinition(42, 0, 100);
  withAlternative.alternativeName = L"Strength";
  // This definition keeps keys other than -1. With one that doesn't, the cases below end with just
  // the default slot, even after a read that finds nothing.
  const CValue keeping = makeDefinition(42, 0, 100, true);
  // Items are looked up by number from 1 upwards, and the search ends at the first number that is
  // missing, so a list with 1, 2 and 4 gives two items. Each item taken also overwrites key -1,
  // which therefore ends as 20 in that case. An item without a comma is passed over but does not
  // end the search.
  const struct {
    const char* what;
    std::wstring document;
    CValue definition;
    Values start;
    bool found;
    Values values;
  } cases[] = {
      {"single value, clamped",
       L"<mzs:V_42>250</mzs:V_42>",
       makeDefinition(42, 0, 100),
       {{-1, 0}},
       true,
       {{-1, 100}}},
      {"single value leaves other keys",
       L"<mzs:V_42>7</mzs:V_42>",
       keeping,
       {{-1, 0}, {5, 1}},
       true,
       {{-1, 7}, {5, 1}}},
      {"alternative name",
       L"<mzs:Strength>30</mzs:Strength>",
       withAlternative,
       {{-1, 0}},
       true,
       {{-1, 30}}},
      {"V_ form before alternative",
       L"<mzs:Strength>30</mzs:Strength><mzs:V_42>40</mzs:V_42>",
       withAlternative,
       {{-1, 0}},
       true,
       {{-1, 40}}},
      {"items 1, 2 and 4 stop after 2",
       L"<mzs:VM_42><rdf:_1>1,10</rdf:_1><rdf:_2>2,20</rdf:_2><rdf:_4>4,40</rdf:_4></mzs:VM_42>",
       keeping,
       {{-1, 0}},
       true,
       {{-1, 20}, {1, 10}, {2, 20}}},
      {"items keep old keys",
       L"<mzs:VM_42><rdf:_1>-1,10</rdf:_1><rdf:_2>5,20</rdf:_2></mzs:VM_42>",
       keeping,
       {{-1, 0}, {9, 1}},
       true,
       {{-1, 20}, {5, 20}, {9, 1}}},
      {"items, only default kept",
       L"<mzs:VM_42><rdf:_1>-1,10</rdf:_1><rdf:_2>5,20</rdf:_2></mzs:VM_42>",
       makeDefinition(42, 0, 100),
       {{-1, 0}, {9, 1}},
       true,
       {{-1, 20}}},
      {"items in any order are taken by number",
       L"<mzs:VM_42><rdf:_2>2,20</rdf:_2><rdf:_3>3,30</rdf:_3><rdf:_1>1,10</rdf:_1></mzs:VM_42>",
       keeping,
       {{-1, 0}},
       true,
       {{-1, 30}, {1, 10}, {2, 20}, {3, 30}}},
      {"a repeated number: its first start and first end tags",
       L"<mzs:VM_42><rdf:_1>1,10</rdf:_1><rdf:_1>1,30</rdf:_1></mzs:VM_42>",
       keeping,
       {{-1, 0}},
       true,
       {{-1, 10}, {1, 10}}},
      {"an end tag before its start ends the list",
       L"<mzs:VM_42><rdf:_1>1,10</rdf:_1></rdf:_2><rdf:_2>2,20</rdf:_2></mzs:VM_42>",
       keeping,
       {{-1, 0}},
       true,
       {{-1, 10}, {1, 10}}},
      {"a leading zero is another name",
       L"<mzs:VM_42><rdf:_01>1,10</rdf:_01><rdf:_10>10,100</rdf:_10></mzs:VM_42>",
       keeping,
       {{-1, 0}},
       false,
       {{-1, 0}}},
      {"item without comma skipped",
       L"<mzs:VM_42><rdf:_1>oops</rdf:_1><rdf:_2>5,20</rdf:_2></mzs:VM_42>",
       keeping,
       {{-1, 0}},
       true,
       {{-1, 20}, {5, 20}}},
      {"items clamped",
       L"<mzs:VM_42><rdf:_1>5,-20</rdf:_1></mzs:VM_42>",
       keeping,
       {{-1, 0}},
       true,
       {{-1, 0}, {5, 0}}},
      {"other id ignored", L"<mzs:V_43>7</mzs:V_43>", keeping, {{-1, 3}}, false, {{-1, 3}}},
      {"nothing found, only default kept",
       L"",
       makeDefinition(42, 0, 100),
       {{-1, 3}, {5, 1}},
       false,
       {{-1, 3}}},
  };
  for (const auto& c : cases) {
    const ReadOutcome r = read(c.document, c.definition, c.start);
    EXPECT_EQ(r.found, c.found) << c.what;
    EXPECT_EQ(r.values, c.values) << c.what;
  }
}

TEST(CValueSerializer, ReadsEveryItemOfALongList) {
  // The range reaches past the largest value, 100,000, so no item is clamped.
  const CValue keeping = makeDefinition(42, 0, 1'000'000, true);
  std::wstring document = L"<mzs:VM_42>";
  Values expected;
  // The length matters: a search that began again at the top for each number would slow down with
  // the square of the count. Keys are twice the item number, so mixing up the two would show in
  // the comparison.
  for (int i = 1; i <= 100'000; ++i) {
    document += L"<rdf:_" + std::to_wstring(i) + L">" + std::to_wstring(i * 2) + L"," +
                std::to_wstring(i) + L"</rdf:_" + std::to_wstring(i) + L">";
    expected[i * 2] = i;
  }
  document += L"</mzs:VM_42>";
  expected[-1] = 100'000;
  const ReadOutcome r = read(document, keeping, {});
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.values, expected);
}

TEST(CValueSerializer, NumbersReadLikeWcstol) {
  // The range spans all 32-bit numbers, so the definition narrows none of the results below.
  const CValue definition = makeDefinition(1, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max());
  // Leading white space and one sign are taken, reading stops at the first character that doesn't
  // fit, and text without a usable digit gives 0. A blank between sign and digit is such a case.
  // Numbers past a 32-bit limit stick to it, so 2147483648 becomes 2147483647.
  const struct {
    std::wstring text;
    std::int32_t value;
  } cases[] = {
      {L"42", 42},
      {L" \t\r\n42", 42},
      {L"+7", 7},
      {L"-3", -3},
      {L"12abc", 12},
      {L"abc", 0},
      {L"", 0},
      {L"- 3", 0},
      {L"2147483647", 2147483647},
      {L"2147483648", std::numeric_limits<std::int32_t>::max()},
      {L"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {L"-99999999999999999999", std::numeric_limits<std::int32_t>::min()},
  };
  for (const auto& c : cases) {
    const ReadOutcome r = read(L"<mzs:V_1>" + c.text + L"</mzs:V_1>", definition);
    EXPECT_EQ(r.values, (Values{{-1, c.value}})) << c.text;
  }
  // Keys saturate at the 64-bit limits.
  const CValue keeping = makeDefinition(1, 0, 100, true);
  const ReadOutcome big =
      read(L"<mzs:VM_1><rdf:_1>99999999999999999999,1</rdf:_1></mzs:VM_1>", keeping, {});
  EXPECT_EQ(big.values, (Values{{-1, 1}, {std::numeric_limits<std::int64_t>::max(), 1}}));
}

// Broken documents keep the values as they were (or change only what they still hold).
TEST(CValueSerializer, BrokenDocumentsNeverFailTheRead) {
  const CValue definition = makeDefinition(42, -100, 100, true);
  // None of these holds a usable element: an end tag is absent or comes too early, the item closes
  // outside its VM_42 element, the item is empty, or the numbering begins at 2. The last string is
  // given its length, 12, because it starts with a NUL and would otherwise be built empty.
  const std::wstring documents[] = {
      L"<mzs:VM_42><rdf:Seq><rdf:_1>5,1",
      L"</mzs:VM_42><mzs:VM_42><rdf:_1>5,1</rdf:_1>",
      L"<mzs:V_42>",
      L"<mzs:VM_42><rdf:_1>5,1</mzs:VM_42></rdf:_1>",
      L"<mzs:VM_42><rdf:_1></rdf:_1></mzs:VM_42>",
      L"<mzs:VM_42><rdf:_2>5,1</rdf:_2></mzs:VM_42>",
      L"<<<>>>&&&;;;]]><![CDATA[",
      std::wstring(L"\0<mzs:V_42\0>", 12),
  };
  for (const auto& doc : documents) {
    // The extra key 7 shows that a failed read leaves keyed values alone as well as the default.
    const ReadOutcome r = read(doc, definition, {{-1, 3}, {7, 4}});
    EXPECT_FALSE(r.found) << doc;
    EXPECT_EQ(r.values, (Values{{-1, 3}, {7, 4}})) << doc;
  }
  // An item whose numbers do not parse still counts, as key 0 with value 0.
  const ReadOutcome garbage =
      read(L"<mzs:VM_42><rdf:_1>x,y</rdf:_1></mzs:VM_42>", definition, {{-1, 3}});
  // The comma is what makes an item count: x,y is taken, while the text without a comma in the
  // table of forms is skipped.
  EXPECT_TRUE(garbage.found);
  EXPECT_EQ(garbage.values, (Values{{-1, 0}, {0, 0}}));
}

}  // namespace
