// Copyright Quorvane. All rights reserved.
// The order of the element dialogs' result keys: every int key before every text key, ints
// numerically, texts byte by byte with a text before the longer ones it begins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/elements/value_provider.h"

namespace qv::ui_test {
namespace {

using Key = ux2::ValueProvider::Key;

TEST(ValueProviderTest, KeysOrderIntsFirstThenTextsByBytes) {
  // The expected order, written out; inserted shuffled.
  const std::vector<Key> ordered = {
      Key{-7}, Key{0}, Key{3}, Key{12}, Key{std::string()}, Key{std::string("A")}, Key{std::string("AB")},
      Key{std::string("B")}, Key{std::string("a")}, Key{std::string("ab")}, Key{std::string("\xC3\xA9")}};
  const std::size_t shuffle[] = {8, 2, 10, 0, 5, 7, 1, 9, 4, 6, 3};
  ux2::ValueProvider provider;
  for (std::size_t i : shuffle) provider.results[ordered[i]];
  std::vector<Key> seen;
  for (const auto& [key, value] : provider.results) {
    seen.push_back(key);
    // A new entry holds the int 0.
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(value));
    EXPECT_EQ(std::get<std::int32_t>(value), 0);
  }
  EXPECT_EQ(seen, ordered);
}

}  // namespace
}  // namespace qv::ui_test
