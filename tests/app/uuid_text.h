// Copyright Quorvane. All rights reserved.
// Whether a text has the form of a UUID: 36 characters, hexadecimal digits of one case in
// groups of 8-4-4-4-12 separated by dashes.
#pragma once

#include <string_view>

namespace qv::test {

inline bool isUuidText(std::string_view text, bool upperCase) {
  const std::string_view digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : digits.find(text[i]) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace qv::test
