// Copyright Quorvane. All rights reserved.
#include "app/signing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace qv::app {
namespace {

using qv::test::ScopedEnv;

// Checks the XTEA block cipher against known results, then the signature text built on it. Bytes
// are grouped into little-endian words, enciphered in 8-byte blocks and written as upper-case
// hexadecimal digits. signText takes its key from the environment variable named here, so these
// tests set it for their own scope, and without a valid key the signature is empty.
constexpr const char* kKeyVariable = "QV_DIAGNOSTICS_SIGNING_KEY";

// Holds words, not bytes, so the cipher itself is tested apart from the byte order used when
// reading and writing.
struct BlockVector {
  XteaKey key;
  XteaBlock plain;
  XteaBlock cipher;
};

// Published XTEA test vectors, words as the vectors give them (most significant byte first).
const BlockVector kBlockVectors[] = {
    {{0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F},
     {0x41424344, 0x45464748},
     {0x497DF3D0, 0x72612CB5}},
    {{0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F},
     {0x41414141, 0x41414141},
     {0xE78F2D13, 0x744341D8}},
    {{0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F},
     {0x5A5B6E27, 0x8948D77F},
     {0x41414141, 0x41414141}},
    {{0, 0, 0, 0}, {0x41424344, 0x45464748}, {0xA0390589, 0xF8B8EFA5}},
    {{0, 0, 0, 0}, {0x41414141, 0x41414141}, {0xED23375A, 0x821A8C2D}},
    {{0, 0, 0, 0}, {0x70E1225D, 0x6E4E7655}, {0x41414141, 0x41414141}},
    {{0, 0, 0, 0}, {0, 0}, {0xDEE9D4D8, 0xF7131ED9}},
    {{0x01234567, 0x12345678, 0x23456789, 0x3456789A},
     {0x01020304, 0x05060708},
     {0x8C67155B, 0x2EF91EAD}},
};

TEST(Xtea, EnciphersThePublishedTestVectors) {
  for (const BlockVector& v : kBlockVectors) {
    EXPECT_EQ(xteaEncipherBlock(v.plain, v.key), v.cipher) << std::hex << v.plain[0];
  }
}

TEST(Xtea, BlocksAndKeysAreReadLeastSignificantByteFirst) {
  // The first published vector with every word's bytes reversed.
  const auto key = parseXteaKey("03020100070605040B0A09080F0E0D0C");
  // Stops the test here if parsing failed, because the key is dereferenced below.
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, (XteaKey{0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F}));
  // The bytes 44 43 42 41 form the word 0x41424344. The cipher word 0x497DF3D0 is written lowest
  // byte first too, which gives "D0F37D49".
  const std::vector<std::uint8_t> plain = {0x44, 0x43, 0x42, 0x41, 0x48, 0x47, 0x46, 0x45};
  EXPECT_EQ(xteaEncipherToHex(plain, *key), "D0F37D49B52C6172");
  // Two blocks are enciphered on their own; a partial block is left out.
  std::vector<std::uint8_t> twice = plain;
  // Equal blocks give equal output, as no block depends on the one before. The single byte added
  // after them is dropped, so padding is left to the caller.
  twice.insert(twice.end(), plain.begin(), plain.end());
  twice.push_back(0x01);
  EXPECT_EQ(xteaEncipherToHex(twice, *key), "D0F37D49B52C6172D0F37D49B52C6172");
}

TEST(Xtea, KeyTextsOtherThan32HexadecimalDigitsAreRefused) {
  // Lower-case digits are accepted, and "00010203" becomes 0x03020100 because its first byte is
  // the lowest.
  EXPECT_EQ(parseXteaKey("000102030405060708090a0b0c0d0e0f"),
            (XteaKey{0x03020100, 0x07060504, 0x0B0A0908, 0x0F0E0D0C}));
  // The texts are an empty one, one digit too few, one too many, a letter beyond F, and a leading
  // space in place of a digit.
  for (const char* text :
       {"", "000102030405060708090A0B0C0D0E0", "000102030405060708090A0B0C0D0E0F0",
        "000102030405060708090A0B0C0D0E0G", " 00102030405060708090A0B0C0D0E0F"}) {
    EXPECT_FALSE(parseXteaKey(text)) << text;
  }
}

TEST(SignText, PadsToWholeBlocksAndWritesTwoDigitsPerByte) {
  ScopedEnv key(kKeyVariable, "000102030405060708090a0b0c0d0e0f");
  struct Case {
    std::size_t length;
    std::size_t digits;
  };
  // Lengths round up to a multiple of 8 and each byte takes two digits: 17 characters become 24
  // bytes and 48 digits. An exact multiple gets no extra block, and an empty text gives an empty
  // signature.
  for (const Case c : {Case{0, 0}, Case{1, 16}, Case{8, 16}, Case{16, 32}, Case{17, 48}}) {
    const std::string signature = signText(std::string(c.length, 'x'));
    EXPECT_EQ(signature.size(), c.digits) << c.length;
    EXPECT_EQ(signature.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  }
  // Values an independent implementation gives for this key.
  EXPECT_EQ(signText("abc"), "67003BDEE1E3613F");
  EXPECT_EQ(signText("0123456789ABCDEF"), "39D5080C9B404011E72D48C5EB0F4636");
  // Zero bytes at the end of the last block are the padding itself.
  EXPECT_EQ(signText(std::string("abc\0\0", 5)), signText("abc"));
  EXPECT_NE(signText("abd"), signText("abc"));
}

TEST(SignText, WithoutAValidKeyNothingIsSigned) {
  // The last setting has 30 digits, one byte short of a key.
  for (const char* setting : {"", "not a key", "000102030405060708090a0b0c0d0e"}) {
    ScopedEnv key(kKeyVariable, setting);
    EXPECT_FALSE(diagnosticsSigningKey()) << setting;
    EXPECT_EQ(signText("abc"), "") << setting;
  }
}

}  // namespace
}  // namespace qv::app
