// Copyright Quorvane. All rights reserved.
#include "app/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/uuid_text.h"
#include "platform/registry/user_registry.h"
#include "support/temp_folder.h"

namespace qv::app {
namespace {

// Checks how texts pass through the per-user registry store and how new UUID texts look. The
// registry tests write raw bytes through the platform layer, or texts through writeRegistryString,
// and compare what readRegistryString gives back. A stored value carries a terminating zero byte,
// and its length with that byte decides whether it is read at all.
constexpr const char* kKey = "Software\\VORA\\{4D88CE27-5596-41D3-AFAF-2426AA1BA971}";

// Points the store at a temporary folder. The order of the members matters: appData is built from
// root's path, and it is destroyed before the folder.
class RegistryStrings : public ::testing::Test {
 protected:
  qv::test::TempFolder root;
  qv::test::ScopedEnv appData{"QV_APPDATA_DIR", root.path().string()};
};

TEST_F(RegistryStrings, ValuesOfThreeBytesOrLessWithTheirTerminatorReadAsEmpty) {
  struct Case {
    std::string stored;  // the value's bytes as the store holds them
    std::string read;
  };
  // The lengths are given because a plain literal would stop at its first zero byte. Three bytes
  // read as empty with or without a terminator; from four on, the text runs to the first zero or
  // to the end of the value.
  const Case cases[] = {
      {std::string("ab\0", 3), ""},          {std::string("abc", 3), ""},
      {std::string("abc\0", 4), "abc"},      {std::string("abcd", 4), "abcd"},
      {std::string("abc\0def\0", 8), "abc"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(platform::writeUserRegistryValue(kKey, "Special1", c.stored));
    EXPECT_EQ(readRegistryString(kKey, "Special1"), c.read) << c.stored;
  }
  EXPECT_EQ(readRegistryString(kKey, "Other"), "");
}

TEST_F(RegistryStrings, WrittenTextsReadBackWhenLongerThanTwoCharacters) {
  EXPECT_TRUE(writeRegistryString(kKey, "Special1", "ab"));
  // "ab" is stored as 3 bytes with its terminator and so falls under the limit, although the write
  // succeeded.
  EXPECT_EQ(readRegistryString(kKey, "Special1"), "");
  EXPECT_TRUE(writeRegistryString(kKey, "Special1", "abc"));
  EXPECT_EQ(readRegistryString(kKey, "Special1"), "abc");
  EXPECT_EQ(platform::readUserRegistryValue(kKey, "Special1"), std::string("abc\0", 4));
}

TEST_F(RegistryStrings, AnEmptyTextIsRefusedAndCreatesNothing) {
  EXPECT_FALSE(writeRegistryString(kKey, "Special1", ""));
  EXPECT_FALSE(std::filesystem::exists(*platform::userRegistryFile()));
}

TEST(NewUuidString, GivesFreshRandomLowerCaseUuids) {
  const std::string first = newUuidString();
  const std::string second = newUuidString();
  for (const std::string& id : {first, second}) {
    EXPECT_TRUE(qv::test::isUuidText(id, false)) << id;
    // Version 4 (random), variant 10xx.
    EXPECT_EQ(id[14], '4') << id;
    // The variant bits 10xx leave the digits 8, 9, a and b, here as the first digit of the fourth
    // group.
    EXPECT_NE(std::string_view("89ab").find(id[19]), std::string_view::npos) << id;
  }
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace qv::app
