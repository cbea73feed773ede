// Copyright Quorvane. All rights reserved.
#include "util/value_map.h"

#include <atomic>
#include <ctime>
#include <utility>

CValueMap::CValueMap(CValueMap&& other) noexcept
    : values(std::exchange(other.values, {})), currentKey(other.currentKey), id(other.id) {}

CValueMap& CValueMap::operator=(CValueMap&& other) noexcept {
  values = std::exchange(other.values, {});
  currentKey = other.currentKey;
  id = other.id;
  return *this;
}

std::int32_t CValueMap::GetValue(std::int64_t key) const {
  if (const auto it = values.find(key); it != values.end()) return it->second;
  return key == kDefaultKey ? 0 : GetDefaultValue();
}

std::int32_t CValueMap::GetDefaultValue() const {
  const auto it = values.find(kDefaultKey);
  return it == values.end() ? 0 : it->second;
}

void CValueMap::SetValue(std::int32_t value) {
  if (currentKey != kDefaultKey) values[currentKey] = value;
  values[kDefaultKey] = value;
}

namespace qv::util {

std::int64_t NextValueId() {
  static std::atomic<std::int64_t> last{static_cast<std::uint32_t>(std::time(nullptr))};
  return ++last;
}

}  // namespace qv::util
