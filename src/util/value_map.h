// Copyright Quorvane. All rights reserved.
// Value maps: every user-settable value of the application layer (a preference, a preset
// value, a session value) is a `CValueMap` from a 64-bit key to a 32-bit value, with a
// current key and a default slot under key -1. `CValue` is a value definition: its map
// plus the limits and names that apply when the value is read from a document.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CValueMap {
 public:
  // Holds {-1 -> 0}, current key -1, id 0.
  CValueMap() = default;
  CValueMap(const CValueMap&) = default;
  CValueMap& operator=(const CValueMap&) = default;
  // Takes over the entries, the source keeps an empty map; current key and id are copied.
  CValueMap(CValueMap&& other) noexcept;
  CValueMap& operator=(CValueMap&& other) noexcept;

  static constexpr std::int64_t kDefaultKey = -1;

  // The entry at key; for a key other than -1 without an entry the default; else 0.
  std::int32_t GetValue(std::int64_t key) const;
  // The entry at -1, or 0.
  std::int32_t GetDefaultValue() const;
  // Stores the value at the current key (when there is one) and always at -1.
  void SetValue(std::int32_t value);

  std::map<std::int64_t, std::int32_t> values{{kDefaultKey, 0}};
  std::int64_t currentKey = kDefaultKey;
  // The value's identifier (a four-character code held as a number). Documents carry
  // only its low 32 bits.
  std::int64_t id = 0;
};

// The entry type of `CValueDataList`: a stored value with its id.
using CValueData = CValueMap;

// A value definition: its map (the value by key, the current key and the value's id) plus
// what a control shows and what applies when the value is read from a document. Reading
// clamps to [minimum, maximum], accepts an element named `alternativeName` as the single
// value, and keeps only the default slot unless `keepsKeyedValues` is set. Controls show
// the limits multiplied by `step`.
struct CValue {
  enum Kind : std::int32_t {
    kNumber = 0,
    kPercentage = 1,  // shown with "%"
    kChoice = 4,      // one of `choices`
  };

  CValue() = default;
  // The map holds key -1 with `defaultValue`, current key -1 and `id`; flags 0, no choices.
  CValue(std::int64_t id, std::wstring label, std::wstring name, std::wstring tip,
         std::int32_t minimum, std::int32_t maximum, std::int32_t defaultValue, std::int32_t step,
         std::int32_t page, std::int32_t kind, std::int32_t further1, std::int64_t further2,
         std::int64_t further3, std::wstring alternativeName, std::uint8_t keepsKeyedValues);

  void addChoice(const std::wstring& choice);

  CValueMap map;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t step = 0;
  std::int32_t page = 0;
  std::int32_t defaultValue = 0;
  std::int32_t kind = kNumber;
  std::wstring label;            // a control's short caption
  std::wstring alternativeName;  // a further element name accepted on reading
  std::wstring name;             // used in tool tips
  std::wstring tip;
  // Three further numbers that travel with the definition.
  std::int32_t further1 = 0;
  std::int64_t further2 = 0;
  std::int64_t further3 = 0;
  std::uint32_t flags = 0;  // tested by the save mask of CValueDataList::Save and by history
  std::uint8_t keepsKeyedValues = 0;
  std::vector<std::wstring> choices;
};

namespace qv::util {

// The id of a four-character code: a 32-bit number whose bytes, from the most significant,
// are the code's characters in order ("prWw" is 1886541687).
constexpr std::int64_t fourCharCode(const char (&code)[5]) {
  std::uint32_t id = 0;
  for (int i = 0; i < 4; ++i) id = (id << 8) | static_cast<unsigned char>(code[i]);
  return id;
}

// A process-wide counter of fresh value ids, seeded on first use with the current UTC
// time in whole seconds; each call answers the previous value + 1.
std::int64_t NextValueId();

}  // namespace qv::util
