// Copyright Quorvane. All rights reserved.
#include "util/json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <variant>

namespace qv::util {
namespace {

// Checks the JSON reader, lookups, changes, writer and string escaping against tables of texts
// with their exact results. Most tests go through this helper, which hands the parser a begin and
// an end pointer and a nesting limit of 20 unless a case sets its own. A parse gives a code and a
// value, so the code is checked before the value is used. The writer tests feed dumped text back
// into the parser to show that nothing drifts over repeated rounds.
JsonParseResult parse(std::string_view text, int limit = 20) {
  return parseJson(limit, text.data(), text.data() + text.size());
}

// Every error code, from the corners of the grammar. The codes are written as numbers:
// callers and logs see the numbers, not the names.
TEST(JsonReader, ErrorCodes) {
  // The result depends on context. After a finished array or object the rest is ignored, so "[]
  // []" gives 0, but after a number only white space may follow, so "1 x" gives 1. "1e" is
  // accepted at the end of the text, yet "[1e]" gives 2. The limit counts open arrays and objects:
  // "[[[]]]" needs 3, and a plain "1" passes with 0.
  const struct {
    std::string text;
    int limit;
    std::int32_t code;
  } cases[] = {
      {"", 20, 1},
      {" \t\r\n\v\f", 20, 1},
      {R"({"s":1}   xyz)", 20, 0},
      {"[] []", 20, 0},
      {"1 x", 20, 1},
      {"1 ", 20, 0},
      {"x", 20, 1},
      {"\"", 20, 1},
      {"[", 20, 1},
      {"{", 20, 1},
      {"[1", 20, 1},
      {"[1,", 20, 1},
      // numbers
      {"01", 20, 2},
      {"-", 20, 2},
      {"-x", 20, 2},
      {"-0", 20, 0},
      {"1.", 20, 2},
      {"1.e5", 20, 2},
      {"1.5e3", 20, 0},
      {"1.5e", 20, 2},
      {"1e", 20, 0},
      {"1e+", 20, 2},
      {"[1e]", 20, 2},
      {"1e400", 20, 2},
      {"9223372036854775807", 20, 0},
      {"-9223372036854775808", 20, 0},
      {"9223372036854775808", 20, 2},
      {"-9223372036854775809", 20, 2},
      {"18446744073709551616", 20, 2},
      {"[99999999999999999999]", 20, 2},
      // strings
      {R"("a\qb")", 20, 3},
      {R"("abc)", 20, 3},
      {"\"a\tb\"", 20, 3},
      {R"("\u12G4")", 20, 3},
      {R"("\u12")", 20, 3},
      {R"("\)", 20, 3},
      {"\"\xC3\xA9\"", 20, 0},
      // literals
      {"tru", 20, 4},
      {"nul", 20, 4},
      {"nulx", 20, 4},
      {"true", 20, 0},
      {"truex", 20, 1},
      // nesting
      {"[[[]]]", 2, 1},
      {"[[[]]]", 3, 0},
      {"1", 0, 0},
      {"[]", 0, 1},
      {R"({"a":{"b":[]}})", 2, 1},
      // arrays
      {"[]", 20, 0},
      {"[,1]", 20, 1},
      {"[1,]", 20, 5},
      {"[1,,2]", 20, 8},
      {"[1 2]", 20, 9},
      {"[truex]", 20, 9},
      {"[x]", 20, 1},
      // objects
      {"{}", 20, 0},
      {"{,}", 20, 1},
      {"{:", 20, 1},
      {R"({"s"})", 20, 5},
      {R"({"a":1,})", 20, 5},
      {R"({"s","s":1})", 20, 7},
      {R"({"a"::1})", 20, 7},
      {R"({"s":})", 20, 8},
      {R"({"s":1 2})", 20, 9},
      {R"({"s" "s"})", 20, 10},
      {"{1:2}", 20, 6},
  };
  for (const auto& c : cases) {
    const JsonParseResult r = parse(c.text, c.limit);
    EXPECT_EQ(r.code, c.code) << c.text << " (limit " << c.limit << ")";
    // A failed parse hands back no partial value.
    if (r.code != 0) {
      EXPECT_TRUE(r.value.isNone()) << c.text;
    }
  }
}

TEST(JsonReader, ScalarsKeepTheirKind) {
  // A fraction makes a number a double, so "1.5e3" is written as "1500.0", while "-0" is an
  // integer and loses its sign. A string dumped at the top level is its decoded text without
  // quotes.
  const struct {
    std::string text;
    JsonKind kind;
    std::string dumped;
  } cases[] = {
      {"-0", JsonKind::Integer, "0"},
      {"1e", JsonKind::Integer, "1"},
      {"1.5e3", JsonKind::Double, "1500.0"},
      {"-9223372036854775808", JsonKind::Integer, "-9223372036854775808"},
      {"9223372036854775807", JsonKind::Integer, "9223372036854775807"},
      {"true", JsonKind::Literal, "true"},
      {"false", JsonKind::Literal, "false"},
      {"null", JsonKind::Literal, "null"},
      {"\"\xC3\xA9\"", JsonKind::String, "\xC3\xA9"},
      {R"("a\nb")", JsonKind::String, "a\nb"},
  };
  for (const auto& c : cases) {
    const JsonParseResult r = parse(c.text);
    ASSERT_EQ(r.code, 0) << c.text;
    EXPECT_EQ(r.value.kind(), c.kind) << c.text;
    EXPECT_EQ(r.value.dump(), c.dumped) << c.text;
  }
  // The lowest value needs its own check: its magnitude, 9223372036854775808, does not fit a
  // signed 64 bit integer, so it cannot be read as a positive number and then negated.
  EXPECT_EQ(parse("-9223372036854775808").value.asInt64(),
            std::numeric_limits<std::int64_t>::min());
  EXPECT_TRUE(parse("true").value.isTrue());
  EXPECT_TRUE(parse("null").value.isNull());
  EXPECT_FALSE(parse("false").value.isTrue());
}

TEST(JsonLookups, MembersElementsAndMisses) {
  const JsonValue object = parse(R"({"k":1,"x":"y","k":2})").value;
  // Both members named "k" are kept and written back, but the lookup answers the last one.
  EXPECT_EQ(object.at("k").asInt64(), 2);
  EXPECT_EQ(object.dump(), R"({"k":1,"x":"y","k":2})");
  // Index 0 of a value that is not an array is the value itself, and an object accordingly has
  // size 1 however many members it holds.
  EXPECT_EQ(&object.at(0), &object);
  EXPECT_EQ(object.size(), 1u);
  EXPECT_TRUE(object.at("missing").isNone());

  const JsonValue array = parse("[10,2.0,\"s\"]").value;
  EXPECT_EQ(array.size(), 3u);
  EXPECT_EQ(array.at(0).asInt64(), 10);
  EXPECT_EQ(array.at(1).asInt64(), 0);  // a double is not converted
  EXPECT_TRUE(array.at(5).isNone());
  EXPECT_EQ(&array.at(5), &parse("[]").value.at(0));  // one shared value for index misses
  EXPECT_TRUE(array.at("k").isNone());
  EXPECT_EQ(parse("\"s\"").value.size(), 0u);
}

TEST(JsonLookups, KeysAreDecodedText) {
  const JsonValue object = parse(R"({"a\"b":1,"\u00e9":2,"a\/b":3})").value;
  EXPECT_EQ(object.at("a\"b").asInt64(), 1);
  EXPECT_EQ(object.at("\xC3\xA9").asInt64(), 2);
  EXPECT_EQ(object.at("a/b").asInt64(), 3);
}

TEST(JsonChanges, BuildsTheFolderListShape) {
  JsonValue root;
  // Indexing creates what is missing: a text key turns the empty value into an object and a number
  // makes an array. The second line finds the same element 0 and adds to it.
  root["files"][0]["path"] = "C:\\LUTs";
  root["files"][0]["base"] = "QwA6AA==";
  EXPECT_EQ(root.dump(), R"({"files":[{"path":"C:\\LUTs","base":"QwA6AA=="}]})");
  EXPECT_EQ(root.at("files").at(0).at("path").text(), "C:\\LUTs");
}

TEST(JsonChanges, IndexWrapsAndGrows) {
  JsonValue value;
  value = "old";
  // The existing text becomes element 0, and the array then grows to three so that index 2 exists.
  value[2] = "new";
  // Elements that were made but never set are written as null, so the text reads back.
  EXPECT_EQ(value.dump(), R"(["old",null,"new"])");
  EXPECT_EQ(parse(value.dump()).code, 0);

  JsonValue object = parse(R"({"a":1})").value;
  // Index 0 leaves the object as it is; only a higher index, such as 1 below, wraps it as the
  // first element of a new array.
  EXPECT_EQ(&object[0], &object);
  // Reading through the changing operator is enough to add the member, so lookups that must not
  // alter the value use at().
  object["b"];
  EXPECT_EQ(object.dump(), R"({"a":1,"b":null})");
  object[1] = "x";
  EXPECT_EQ(object.dump(), R"([{"a":1,"b":null},"x"])");

  JsonValue scalar = parse("5").value;
  // A text key replaces a scalar: the 5 is dropped, not wrapped as an index would do.
  scalar["k"] = "v";
  EXPECT_EQ(scalar.dump(), R"({"k":"v"})");
}

TEST(JsonWriter, TopLevelDumpAndText) {
  EXPECT_EQ(JsonValue().dump(), "");
  EXPECT_EQ(JsonValue().text(), "");
  EXPECT_EQ(parse("{}").value.dump(), "{}");
  EXPECT_EQ(parse("[]").value.dump(), "[]");
  // text() is empty for arrays and objects; only dump() writes them out.
  EXPECT_EQ(parse(R"({"a":[1,{"b":true}]})").value.text(), "");
  EXPECT_EQ(parse(" [ 1 , { \"b\" : null } ] ").value.dump(), R"([1,{"b":null}])");
}

TEST(JsonWriter, ListOfTheWrongKindIsAProgrammingError) {
  // Unlike the index operators, these calls do not convert the value to the kind they need, so the
  // caller has to know it already.
  EXPECT_THROW((void)JsonValue().writeObject(), std::bad_variant_access);
  EXPECT_THROW((void)parse("{}").value.writeArray(), std::bad_variant_access);
}

// A document read, changed and written again keeps every untouched string as it was,
// however many times it goes round.
TEST(JsonWriter, ReadModifyWriteIsStable) {
  const std::string source =
      R"({"path":"C:\\Dir\\new","slash":"a\/b","nl":"a\nb","q":"say \"hi\"",)"
      R"("u":"\u00e9\u20AC\uD83D\uDE00","raw":")"
      "\xC3\xA9"
      R"(","n":-5})";
  JsonValue value = parse(source).value;
  const std::string written =
      R"({"path":"C:\\Dir\\new","slash":"a\/b","nl":"a\nb","q":"say \"hi\"",)"
      R"("u":"\u00E9\u20AC\uD83D\uDE00","raw":"\u00E9","n":-5})";
  EXPECT_EQ(value.dump(), written);

  std::string text = written;
  for (int round = 0; round < 3; ++round) {
    JsonValue again = parse(text).value;
    // Assigning text makes the number a string, so the final value is "-5" in quotes. The member
    // keeps its place at the end.
    again["n"] = "changed";
    again["n"] = "-5";
    text = again.dump();
  }
  EXPECT_EQ(text, R"({"path":"C:\\Dir\\new","slash":"a\/b","nl":"a\nb","q":"say \"hi\"",)"
                  R"("u":"\u00E9\u20AC\uD83D\uDE00","raw":"\u00E9","n":"-5"})");
  const JsonValue reread = parse(text).value;
  EXPECT_EQ(reread.at("path").text(), "C:\\Dir\\new");
  EXPECT_EQ(reread.at("u").text(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// Doubles are written in the shortest form that reads back to the same double.
TEST(JsonWriter, DoublesRoundTrip) {
  // Whole doubles keep their ".0", since "2.0" written as "2" would come back as an integer. The
  // same holds for "-0.0", which as a double keeps its sign.
  const struct {
    std::string text;
    std::string written;
  } cases[] = {
      {"0.1", "0.1"},
      {"1e-7", "1e-07"},
      {"-2.5", "-2.5"},
      {"2.0", "2.0"},
      {"1E2", "100.0"},
      {"0.30000000000000004", "0.30000000000000004"},
      {"123456789.123456789", "123456789.12345679"},
      {"1.7976931348623157e308", "1.7976931348623157e+308"},
      {"5e-324", "5e-324"},
      {"-0.0", "-0.0"},
  };
  for (const auto& c : cases) {
    const JsonParseResult first = parse(c.text);
    ASSERT_EQ(first.code, 0) << c.text;
    EXPECT_EQ(first.value.dump(), c.written) << c.text;
    const JsonParseResult again = parse(c.written);
    ASSERT_EQ(again.code, 0) << c.written;
    EXPECT_EQ(again.value.kind(), JsonKind::Double) << c.written;
    EXPECT_EQ(again.value.dump(), c.written) << c.written;
  }
}

TEST(JsonEscaping, EscapeVectors) {
  // Characters beyond U+FFFF need two escapes. For U+1F600, subtracting 0x10000 leaves 0xF600; the
  // upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give DE00. The string that starts
  // with a zero byte needs its explicit length 3, and "\xC3" is split from "A" because A would be
  // read as another hex digit.
  const struct {
    std::string plain;
    std::string escaped;
  } cases[] = {
      {"a/b", "a\\/b"},
      {"\b\t\n\f\r\"\\", "\\b\\t\\n\\f\\r\\\"\\\\"},
      {std::string("\x00\x01\x1F", 3), "\\u0000\\u0001\\u001F"},
      {" ~\x7F", " ~\x7F"},
      {"\xC3\xA9", "\\u00E9"},
      {"\xE2\x82\xAC", "\\u20AC"},
      {"\xF0\x9F\x98\x80", "\\uD83D\\uDE00"},
      {"\xF4\x8F\xBF\xBF", "\\uDBFF\\uDFFF"},
      // Malformed UTF-8 shows as U+FFFD, and never takes a following ASCII byte with it.
      {"x\xC3", "x\\uFFFD"},
      {"\xC3"
       "A",
       "\\uFFFDA"},
      {"\xFF", "\\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonEscape(c.plain), c.escaped) << c.escaped;
}

TEST(JsonEscaping, UnescapeVectors) {
  const struct {
    std::string stored;
    std::string plain;
  } cases[] = {
      {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
      {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
      {"x\\u00E9", "x\xC3\xA9"},
      {"\\u20ac", "\xE2\x82\xAC"},
      {"\\\"\\/\\\\\\b\\f\\n\\r\\t", "\"/\\\b\f\n\r\t"},
      {"\xC3\xA9", "\xC3\xA9"},
      // Unpaired surrogates become U+FFFD; the text around them is kept.
      {"a\\uD83Dz", "a\xEF\xBF\xBDz"},
      {"a\\uDE00", "a\xEF\xBF\xBD"},
      {"\\uD83D\\u0041",
       "\xEF\xBF\xBD"
       "A"},
      {"\\uD83D\\n\\uDE00", "\xEF\xBF\xBD\n\xEF\xBF\xBD"},
      // A bad escape or a lone backslash at the end ends the text.
      {"ab\\", "ab"},
      {"a\\qb", "a"},
      {"a\\u00", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonUnescape(c.stored), c.plain) << c.stored;
}

TEST(JsonEscaping, EscapedTextReadsBack) {
  const std::string texts[] = {
      "",
      "plain",
      "C:\\Dir\\new",
      "tab\there",
      "\"quoted\"",
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
  };
  for (const auto& t : texts) {
    // jsonEscape adds no quotes of its own, so they are put around it to make a complete JSON
    // string.
    const std::string json = "\"" + jsonEscape(t) + "\"";
    const JsonParseResult r = parse(json);
    ASSERT_EQ(r.code, 0) << json;
    EXPECT_EQ(r.value.text(), t) << json;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and pass the
    // comparison unnoticed.
    for (const char c : jsonEscape(t)) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  }
}

}  // namespace
}  // namespace qv::util
