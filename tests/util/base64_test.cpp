// Copyright Quorvane. All rights reserved.
#include "util/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::util {
namespace {

// Pins down the Base64 codec and the stored form of paths built on it, in which a wide string
// becomes UTF-16 units, then bytes, then Base64. The byte decoder has no failure result and
// returns what it had decoded when it stopped, whereas the path functions answer nullopt when
// there is nothing usable.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64, StandardTestVectors) {
  const struct {
    const char* bytes;
    const char* encoded;
  } vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& v : vectors) {
    EXPECT_EQ(Base64Encode(bytesOf(v.bytes)), v.encoded) << v.bytes;
    EXPECT_EQ(Base64DecodeBytes(v.encoded), bytesOf(v.bytes)) << v.encoded;
  }
}

TEST(Base64, BytesAboveSevenBitsAndTheLastTwoLetters) {
  // FB EF BE splits into four groups of 111110, which is 62 and gives "++++"; FF FE starts with
  // two groups of 63, giving "//". The final zero byte must survive as data, "AA==".
  const std::vector<std::uint8_t> bytes = {0xFF, 0xFE, 0xFD, 0xFB, 0xEF, 0xBE, 0x00};
  EXPECT_EQ(Base64Encode(bytes), "//79++++AA==");
  EXPECT_EQ(Base64DecodeBytes("//79++++AA=="), bytes);
}

// Whole bytes gathered before the stop are kept. Two characters left over carry 12 bits and give
// one byte, three carry 18 and give two, and one carries only 6 and gives none.
TEST(Base64, DecodingStopsAtPaddingOrAnyOtherCharacter) {
  const struct {
    const char* what;
    const char* text;
    const char* bytes;
  } cases[] = {
      {"line break", "Zm9v\nYmFy", "foo"},
      {"blank", "Zm9v YmFy", "foo"},
      {"url-safe letter", "Zm9v-_8", "foo"},
      {"padding in the middle", "Zm8=Zm9v", "fo"},
      {"padding first", "=Zm9v", ""},
      {"two left over", "Zm9vYg", "foob"},
      {"three left over", "Zm9vYmE", "fooba"},
      {"one left over", "Zm9vY", "foo"},
      {"only one character", "Z", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64DecodeBytes(c.text), bytesOf(c.bytes)) << c.what;
}

TEST(StoredPath, IsBase64OfTheUtf16LittleEndianUnits) {
  // The units are the bytes 43 00 3A 00, with no terminating zero unit after them.
  EXPECT_EQ(EncodeStoredPath(L"C:"), "QwA6AA==");
  EXPECT_EQ(EncodeStoredPath(L"\U0001F600"), "PdgA3g==");  // a surrogate pair, low byte first
  EXPECT_EQ(EncodeStoredPath(L""), std::nullopt);
}

TEST(StoredPath, RoundTripsPathsBeyondLatin1) {
  for (const std::wstring path : {L"/home/j\u00fcrgen/LUTs", L"/media/\u65e5\u672c\u8a9e/\u30d5\u30a3\u30eb\u30e0",
                                  L"/srv/\U0001F39E grain", L"/"}) {
    const std::optional<std::string> stored = EncodeStoredPath(path);
    ASSERT_TRUE(stored);
    EXPECT_EQ(DecodeStoredPath(*stored), path);
  }
}

TEST(StoredPath, DecodingRefusesOddOrNoBytesAndEndsAtAZeroUnit) {
  EXPECT_EQ(DecodeStoredPath("Zm9v"), std::nullopt);  // three bytes
  EXPECT_EQ(DecodeStoredPath(""), std::nullopt);
  // Decoding stops at the first character, so this yields no bytes and is refused like the empty
  // text.
  EXPECT_EQ(DecodeStoredPath("!!!!"), std::nullopt);
  EXPECT_EQ(DecodeStoredPath("QQAAAEIA"), L"A");  // "A", a zero unit, "B"
}

}  // namespace
}  // namespace qv::util
