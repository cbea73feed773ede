// Copyright Quorvane. All rights reserved.
// An application stand-in for the session, history and preset tests: it owns a session
// bound to itself (history included) and a preset list, and records what it hands to
// its filter.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "app/preset.h"
#include "app/session.h"
#include "app/session_owner.h"
#include "util/value_test_support.h"

namespace qv::test {

using Values = std::map<std::int64_t, std::int32_t>;

inline CValueData storedValue(std::int64_t id, Values values, std::int64_t currentKey = -1) {
  CValueData data;
  data.id = id;
  data.values = std::move(values);
  data.currentKey = currentKey;
  return data;
}

class FakeSessionOwner final : public CSessionOwner {
 public:
  FakeSessionOwner() {
    session.setOwner(this);
    session.getHistory()->setOwner(this);
  }
  FakeSessionOwner(const FakeSessionOwner&) = delete;
  FakeSessionOwner& operator=(const FakeSessionOwner&) = delete;

  CSession* getSession() override { return &session; }
  CPreset* findPreset(std::int64_t presetId) override {
    return app::findPreset(presets, presetId);
  }
  std::int64_t getPresetIdValueId() override { return presetIdValueId; }
  bool handPresetToFilter(CPreset& preset) override {
    if (!hasFilter) return false;
    handedToFilter.push_back(preset.getId());
    return true;
  }

  // Appends a parameter definition (limits 0 .. 1000) holding `value` at key -1.
  CValue& addParameter(std::int64_t id, std::int32_t value, std::uint32_t flags = 0) {
    CValue definition = makeDefinition(id, 0, 1000, true);
    definition.map.values = {{-1, value}};
    definition.flags = flags;
    return session.getValueList()->values().emplace_back(std::move(definition));
  }
  CValue& parameter(std::int64_t id) { return *findParameter(id); }
  CValue* findParameter(std::int64_t id) {
    for (CValue& definition : session.getValueList()->values()) {
      if (definition.map.id == id) return &definition;
    }
    return nullptr;
  }
  // Each parameter's value at key -1, by id.
  Values parameterValues() {
    Values out;
    for (const CValue& definition : session.getValueList()->values()) {
      out[definition.map.id] = definition.map.GetDefaultValue();
    }
    return out;
  }

  CSession session;
  app::CPresetList presets;
  std::int64_t presetIdValueId = 0;
  bool hasFilter = false;
  std::vector<std::int64_t> handedToFilter;
};

// The definitions of the sample preset's values: 1 keeps only its default slot, 2 keeps
// keyed values.
inline CValueList presetDefinitions() {
  CValueList list;
  list.values() = {makeDefinition(1, 0, 100), makeDefinition(2, 0, 100, true)};
  return list;
}

// Preset 12, "Soft" in "Looks", holding value 1 {-1: 5} and value 2 {-1: 9, 3: 9} at key 3.
inline CPreset samplePreset() {
  CPreset preset;
  preset.setId(12);
  preset.setName(L"Soft");
  preset.setGroup(L"Looks");
  preset.setDescription(L"Warm & soft");
  preset.values() = {storedValue(1, {{-1, 5}}), storedValue(2, {{-1, 9}, {3, 9}}, 3)};
  return preset;
}

// A value-data list holding the value at key -1 of each id.
inline CValueDataList storedValues(const Values& byId) {
  CValueDataList list;
  for (const auto& [id, value] : byId) list.values().push_back(storedValue(id, {{-1, value}}));
  return list;
}

}  // namespace qv::test
