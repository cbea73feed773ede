// Copyright Quorvane. All rights reserved.
#include "util/utf16.h"

#include <gtest/gtest.h>

namespace qv::util {
namespace {

// Checks the conversions between wide strings, UTF-16 and UTF-8 in both directions, first with
// well-formed text and then with malformed input, where the broken parts come back as U+FFFD and
// the text around them survives.
TEST(Utf16, SurrogatePairsRoundTrip) {
  const std::wstring text = L"a\u00e9\u20ac\U0001F600z";
  const std::u16string u16 = toUtf16(text);
  EXPECT_EQ(u16, u"a\u00e9\u20ac\xD83D\xDE00z");
  EXPECT_EQ(fromUtf16(u16), text);
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacement) {
  const std::u16string lone = {u'x', 0xD800, u'y', 0xDC00};
  EXPECT_EQ(fromUtf16(lone), L"x\uFFFDy\uFFFD");
}

TEST(Utf8, RoundTripAndMalformedInput) {
  const std::wstring text = L"Gr\u00fc\u00dfe \u65e5\u672c \U0001F600";
  EXPECT_EQ(utf8ToWide(wideToUtf8(text)), text);
  EXPECT_EQ(wideToUtf8(L"\u00e9"), "\xC3\xA9");
  // A malformed sequence yields a single U+FFFD however many bytes it spans: the three bytes ED A0
  // 80 give one, not three.
  const struct {
    const char* what;
    std::string bytes;
    std::wstring expected;
  } malformed[] = {
      {"stray continuation", "a\x80" "b", L"a\uFFFDb"},
      {"truncated sequence", "a\xE2\x82", L"a\uFFFD"},
      {"overlong encoding", "\xC0\xAF", L"\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD"},
  };
  for (const auto& m : malformed) EXPECT_EQ(utf8ToWide(m.bytes), m.expected) << m.what;
}

}  // namespace
}  // namespace qv::util
