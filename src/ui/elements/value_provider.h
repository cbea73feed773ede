// Copyright Quorvane. All rights reserved.
// The keyed result store of the element dialogs that return answers: an ordered map from an
// int or text key to a small value, an int or a text.
//
// Keys order by kind first (every int key before every text key), then by value: ints
// numerically, texts byte by byte, a text before a longer one it begins. A new entry holds
// the int 0.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace ux2 {

class ValueProvider {
 public:
  using Key = std::variant<std::int32_t, std::string>;
  using Value = std::variant<std::int32_t, std::string>;
  using Results = std::map<Key, Value>;

  Results results;
};

}  // namespace ux2
