// Copyright Quorvane. All rights reserved.
#include "util/value_map.h"

#include <atomic>
#include <ctime>
#include <utility>

// Stores settings as numbers by key, with the slot at kDefaultKey answering for keys that have no
// entry. SetValue writes through currentKey, so callers choose the key first, while GetValue takes
// its key directly and ignores currentKey. Moving uses std::exchange to leave the source's map
// definitely empty, so its default then reads 0.
CValueMap::CValueMap(CValueMap&& other) noexcept
    : values(std::exchange(other.values, {})), currentKey(other.currentKey), id(other.id) {}

CValueMap& CValueMap::operator=(CValueMap&& other) noexcept {
  values = std::exchange(other.values, {});
  currentKey = other.currentKey;
  id = other.id;
  return *this;
}

// With {-1: 80, 3: 55}, key 3 gives 55 and key 7 gives 80.
std::int32_t CValueMap::GetValue(std::int64_t key) const {
  if (const auto it = values.find(key); it != values.end()) return it->second;
  return key == kDefaultKey ? 0 : GetDefaultValue();
}

std::int32_t CValueMap::GetDefaultValue() const {
  const auto it = values.find(kDefaultKey);
  return it == values.end() ? 0 : it->second;
}

// The default slot follows the latest write under whichever key: setting 55 at key 3 also changes
// what keys without an entry return.
void CValueMap::SetValue(std::int32_t value) {
  if (currentKey != kDefaultKey) values[currentKey] = value;
  values[kDefaultKey] = value;
}

CValue::CValue(std::int64_t id, std::wstring label, std::wstring name, std::wstring tip,
               std::int32_t minimum, std::int32_t maximum, std::int32_t defaultValue,
               std::int32_t step, std::int32_t page, std::int32_t kind, std::int32_t further1,
               std::int64_t further2, std::int64_t further3, std::wstring alternativeName,
               std::uint8_t keepsKeyedValues)
    : minimum(minimum),
      maximum(maximum),
      step(step),
      page(page),
      defaultValue(defaultValue),
      kind(kind),
      label(std::move(label)),
      alternativeName(std::move(alternativeName)),
      name(std::move(name)),
      tip(std::move(tip)),
      further1(further1),
      further2(further2),
      further3(further3),
      keepsKeyedValues(keepsKeyedValues) {
  // Replaces the map's initial {-1: 0}; the default is stored as given, not clamped to the limits.
  map.values = {{CValueMap::kDefaultKey, defaultValue}};
  map.id = id;
}

void CValue::addChoice(const std::wstring& choice) { choices.push_back(choice); }

namespace qv::util {

std::int64_t NextValueId() {
  // The atomic increment gives concurrent callers different ids.
  static std::atomic<std::int64_t> last{static_cast<std::uint32_t>(std::time(nullptr))};
  return ++last;
}

}  // namespace qv::util
