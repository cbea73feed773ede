// Copyright Quorvane. All rights reserved.
#pragma once

#include <cctype>
#include <string>

namespace qv::ui_test {

// A case's description as a test name: letters and digits, the rest as '_'.
inline std::string caseName(const char* description) {
  std::string name = description;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

}  // namespace qv::ui_test
