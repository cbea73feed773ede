// Copyright Quorvane. All rights reserved.
// Lookup in the module's own resource table.
#include "platform/resources/resource_table.h"

#include <cwctype>

namespace qv::platform {
namespace {

// Resource type names and resource names, like those of the platform this suite comes
// from, ignore case.
bool sameName(std::wstring_view stored, std::wstring_view asked) {
  if (stored.size() != asked.size()) return false;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (std::towupper(static_cast<std::wint_t>(stored[i])) !=
        std::towupper(static_cast<std::wint_t>(asked[i]))) {
      return false;
    }
  }
  return true;
}

// The module's own table, or none for another module or one without resources.
const ResourceTable* tableOf(ModuleHandle module) {
  const ResourceTable* table = &qv_resource_table;
  if (module == nullptr || table == nullptr || moduleOf(table) != module) return nullptr;
  return table;
}

}  // namespace

std::span<const std::uint8_t> findResource(ModuleHandle module, std::wstring_view type,
                                           std::uint16_t id) {
  const ResourceTable* table = tableOf(module);
  for (std::size_t i = 0; table && i < table->count; ++i) {
    const ResourceEntry& entry = table->entries[i];
    if (entry.name == nullptr && entry.id == id && sameName(entry.type, type)) {
      return {entry.begin, entry.end};
    }
  }
  return {};
}

std::span<const std::uint8_t> findResource(ModuleHandle module, std::wstring_view type,
                                           std::wstring_view name) {
  const ResourceTable* table = tableOf(module);
  for (std::size_t i = 0; table && i < table->count; ++i) {
    const ResourceEntry& entry = table->entries[i];
    if (entry.name != nullptr && sameName(entry.name, name) && sameName(entry.type, type)) {
      return {entry.begin, entry.end};
    }
  }
  return {};
}

}  // namespace qv::platform
