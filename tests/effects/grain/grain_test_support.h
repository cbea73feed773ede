// Copyright Quorvane. All rights reserved.
// What the grain parameter tests share: a binding whose parameter slots are the grain
// effect's, the entries of a parameter list in list order, and records to start from.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "effects/grain/grain_params.h"
#include "runner/grain/grain_record.h"
#include "effects/grain/grain_rules.h"

namespace pluginroot::test {

// The parameter slots of a binding as the grain binding fills them; the others do nothing.
class GrainParamsBinding final : public vBase {
 public:
  void start(const std::vector<std::string>& /*hostStrings*/) override {}
  void finish(const std::function<void()>& /*underLock*/) override {}
  std::unique_ptr<InternalData> makeInternalData() override { return makeGrainInternalData(*this); }
  bool releaseRecord(void* record) override {
    return releaseGrainRecord(static_cast<hx::GrainRecord*>(record));
  }
  Params allParams() const override { return grainParams({}); }
  bool isEnabled(std::int32_t id, const void* record) const override {
    return isGrainParamEnabled(id, static_cast<const hx::GrainRecord*>(record));
  }
  std::optional<bool> isHidden(std::int32_t id, const void* record) const override {
    return isGrainParamHidden(id, static_cast<const hx::GrainRecord*>(record));
  }
  std::optional<std::int32_t> optionalId() const override { return std::nullopt; }
  bool ProcessData(const ProcessJob& /*job*/, const RenderExtents& /*extents*/,
                   const void* /*record*/) override {
    return false;
  }
  void setupCaches() override {}
  std::int32_t temporalFrameCount(const void* /*record*/) const override { return 0; }
  std::string productCode() const override { return std::string(kGrainProductCode); }
  std::int32_t paramIdLimit() const override { return kGrainParamIdLimit; }

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override {
    return mapGrainParam(id, static_cast<hx::GrainRecord*>(record), value);
  }
};

// Every entry of a list and of its groups, in list order, a group before its members.
inline void flatten(const Params& params, std::vector<const Param*>& out) {
  for (const Param& param : params.entries) {
    out.push_back(&param);
    if (const auto* group = std::get_if<ParamGroup>(&param)) flatten(group->children, out);
  }
}

inline std::vector<const Param*> entriesOf(const Params& params) {
  std::vector<const Param*> entries;
  flatten(params, entries);
  return entries;
}

inline std::int32_t idOf(const Param& param) {
  return std::visit([](const auto& entry) { return entry.id; }, param);
}

inline const Param* entryWithId(const std::vector<const Param*>& entries, std::int32_t id) {
  for (const Param* param : entries) {
    if (idOf(*param) == id) return param;
  }
  return nullptr;
}

// A record as it starts, before any control: with styles off unless a case turns them on,
// so that a conversion is seen on its own.
inline hx::GrainRecord recordWithoutStyles() {
  hx::GrainRecord record;
  record[hx::kFieldApplyStyles] = 0;
  return record;
}

}  // namespace pluginroot::test
