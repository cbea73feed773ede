// Copyright Quorvane. All rights reserved.
#include "app/registry.h"

#include <uuid/uuid.h>

#include "platform/registry/user_registry.h"

namespace qv::app {

// A value's size counts its terminator, as the store keeps it.
constexpr std::size_t kShortestValueSize = 4;

std::string readRegistryString(std::string_view keyPath, std::string_view valueName) {
  const auto data = platform::readUserRegistryValue(keyPath, valueName);
  if (!data || data->size() < kShortestValueSize) return {};
  return data->substr(0, data->find('\0'));
}

bool writeRegistryString(std::string_view keyPath, std::string_view valueName,
                         std::string_view value) {
  if (value.empty()) return false;
  std::string data(value);
  data.push_back('\0');
  return platform::writeUserRegistryValue(keyPath, valueName, data);
}

std::string newUuidString() {
  uuid_t uuid;
  uuid_generate_random(uuid);
  char text[37];
  uuid_unparse_lower(uuid, text);
  return std::string(text, 36);
}

}  // namespace qv::app
