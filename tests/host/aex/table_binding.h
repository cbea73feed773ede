// Copyright Quorvane. All rights reserved.
// A binding for the parameter layer's tests: its list is the one a test gives, its record
// is the value map it was given (by id), its enabled and hidden answers come from tables,
// and a control change pushes the values the test set up.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/binding.h"

namespace qv::test::aex {

class TableData : public pluginroot::InternalData {
 public:
  TableData() { record = new pluginroot::ValueMap; }
  ~TableData() override { delete static_cast<pluginroot::ValueMap*>(record); }
};

// What a test sets for every TableBinding made afterwards (vAEX::make makes its own).
struct TableSetup {
  pluginroot::Params params;
  std::int32_t idLimit = 16;
  std::map<std::int32_t, bool> disabled;             // ids the binding disables
  std::map<std::int32_t, bool> hidden;               // ids with a hidden answer
  bool refuseValues = false;                         // applyValueMap fails
  pluginroot::HostValueMap pushed;                   // what controlChanged sets
  // What the bindings saw: "changed <id> record=<0|1>", "setupCaches <0|1>".
  std::vector<std::string> events;
};

TableSetup& tableSetup();

class TableBinding : public pluginroot::vBase {
 public:
  explicit TableBinding(std::weak_ptr<pluginroot::vHost> host = {}) : vBase(std::move(host)) {}

  void start(const std::vector<std::string>&) override {}
  void finish(const std::function<void()>& underLock) override { underLock(); }
  std::unique_ptr<pluginroot::InternalData> makeInternalData() override { return std::make_unique<TableData>(); }
  bool releaseRecord(void* record) override {
    delete static_cast<pluginroot::ValueMap*>(record);
    return record != nullptr;
  }
  pluginroot::Params allParams() const override { return tableSetup().params; }
  bool isEnabled(std::int32_t id, const void*) const override { return !tableSetup().disabled.contains(id); }
  std::optional<bool> isHidden(std::int32_t id, const void*) const override {
    const auto found = tableSetup().hidden.find(id);
    return found == tableSetup().hidden.end() ? std::nullopt : std::optional<bool>(found->second);
  }
  std::optional<std::int32_t> optionalId() const override { return std::nullopt; }
  bool ProcessData(const pluginroot::ProcessJob&, const pluginroot::RenderExtents&, const void*) override {
    return false;
  }
  void setupCaches() override { tableSetup().events.push_back("setupCaches " + std::to_string(memoryCache)); }
  std::int32_t temporalFrameCount(const void*) const override { return 0; }
  std::string productCode() const override { return "VMZ"; }
  bool controlChanged(std::int32_t id, pluginroot::InternalData* data, pluginroot::ValueSetter setter) override {
    tableSetup().events.push_back("changed " + std::to_string(id) + " record=" + std::to_string(data != nullptr));
    if (setter) setter(tableSetup().pushed);
    return true;
  }
  std::int32_t paramIdLimit() const override { return tableSetup().idLimit; }
  bool applyValueMap(void* record, const pluginroot::ValueMap& values, const pluginroot::Params& params) override {
    return !tableSetup().refuseValues && vBase::applyValueMap(record, values, params);
  }

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override {
    (*static_cast<pluginroot::ValueMap*>(record))[id] = value;
    return true;
  }
};

// The record of a reader's result; empty for none.
inline pluginroot::ValueMap recordOf(const std::unique_ptr<pluginroot::InternalData>& data) {
  return data ? *static_cast<const pluginroot::ValueMap*>(data->record) : pluginroot::ValueMap{};
}

}  // namespace qv::test::aex
