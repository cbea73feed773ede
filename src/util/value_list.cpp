// Copyright Quorvane. All rights reserved.
#include "util/value_list.h"

#include <algorithm>

#include "util/value_serializer.h"

namespace {

bool writeValue(std::wstring& document, CValueMap& map) {
  CValueSerializer serializer;
  serializer.SetValueMap(&map);
  return serializer.Write(document);
}

bool readValue(std::wstring_view document, CValueMap& map, const CValue& definition) {
  CValueSerializer serializer;
  serializer.SetValueMap(&map);
  serializer.SetDefinition(&definition);
  return serializer.Read(document);
}

// The save mask picks entries by the flags word of their definition. Mask 0 writes
// everything, and so does an entry without a definition or whose flags share a bit with
// the mask. Otherwise the entry is left out when the mask is a high (>= 65536) mask, the
// flags carry any low bit, or the flags carry the mask's bits shifted into the high half.
bool maskSkips(std::int32_t mask, const CValueData& entry, const CValueList& definitions) {
  if (mask == 0) return false;
  const auto& defs = definitions.values();
  const auto definition =
      std::find_if(defs.begin(), defs.end(), [&](const CValue& d) { return d.map.id == entry.id; });
  if (definition == defs.end()) return false;
  const std::uint32_t flags = definition->flags;
  const auto bits = static_cast<std::uint32_t>(mask);
  if ((bits & flags) != 0) return false;
  return mask >= 65536 || (flags & 0xFFFFu) != 0 || (flags & (bits << 16)) != 0;
}

}  // namespace

bool CValueList::Save(std::wstring& document) {
  for (CValue& value : values()) writeValue(document, value.map);
  return true;
}

bool CValueList::Load(std::wstring_view document) {
  bool found = false;
  for (CValue& value : values()) {
    if (readValue(document, value.map, value)) found = true;
  }
  return found;
}

std::int64_t CValueDataList::getId() const { return _id; }

std::int64_t* CValueDataList::idAddress() { return &_id; }

void CValueDataList::setId(std::int64_t id) { _id = id; }

bool CValueDataList::Save(std::wstring& document, const CValueList& definitions,
                          std::int32_t mask) {
  for (CValueData& entry : values()) {
    if (!maskSkips(mask, entry, definitions)) writeValue(document, entry);
  }
  return true;
}

bool CValueDataList::Load(std::wstring_view document, const CValueList& definitions) {
  bool found = false;
  for (const CValue& definition : definitions.values()) {
    CValueData entry = definition.map;
    if (readValue(document, entry, definition)) {
      values().push_back(std::move(entry));
      found = true;
    }
  }
  return found;
}
