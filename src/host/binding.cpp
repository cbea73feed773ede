// Copyright Quorvane. All rights reserved.
#include "host/binding.h"

#include <type_traits>
#include <utility>

namespace pluginroot {

// Supplies what a binding does when its effect overrides nothing: the optional features answer
// with no value, false or an empty list. Two tree walks, groups included, feed the effect's
// `_mapParam`: one with each entry's default, the other with values looked up by id.
vBase::vBase(std::weak_ptr<vHost> host) : _host(std::move(host)) {}

vBase::~vBase() = default;

std::optional<bool> vBase::isHidden(std::int32_t /*id*/, const void* /*record*/) const {
  return std::nullopt;
}

bool vBase::controlChanged(std::int32_t /*id*/, InternalData* /*data*/, ValueSetter setter) {
  if (!setter) return false;
  setter({});
  return true;
}

std::optional<std::filesystem::path> vBase::exportFile(std::int32_t /*id*/,
                                                       InternalData* /*data*/) {
  return std::nullopt;
}

std::optional<std::int32_t> vBase::exportButtonId() const { return std::nullopt; }

std::optional<std::int32_t> vBase::folderButtonId() const { return std::nullopt; }

std::vector<std::int32_t> vBase::extraButtonIds() const { return {}; }

bool vBase::reloadLUTList(InternalData* /*data*/, ValueSetter /*setter*/) { return false; }

bool vBase::takeListChanged() { return false; }

void vBase::applyStyleSliders(void* /*record*/, ValueSetter /*setter*/) {}

Params vBase::applyParams(void* record, const Params& params) {
  Params refreshed = params;
  for (Param& param : refreshed.entries) {
    std::visit(
        [&](auto& entry) {
          using Entry = std::decay_t<decltype(entry)>;
          if constexpr (std::is_same_v<Entry, ParamValue> || std::is_same_v<Entry, ParamChoice>) {
            // Mapped before the state queries below, which get the same record: they see the
            // defaults of this entry and those before it, while later entries are not mapped yet.
            _mapParam(entry.id, record, entry.defaultValue);
          }
          entry.enabled = isEnabled(entry.id, record);
          if (const std::optional<bool> hidden = isHidden(entry.id, record)) {
            entry.secret = *hidden;
          }
          if constexpr (std::is_same_v<Entry, ParamGroup>) {
            entry.children = applyParams(record, entry.children);
          }
        },
        param);
  }
  return refreshed;
}

// An id absent from `values` leaves the record as it was: with entries 4 and 5 and values {5: 2},
// only `_mapParam(5, record, 2)` runs. False can come only from an override reached through the
// virtual call for a group's children.
bool vBase::applyValueMap(void* record, const ValueMap& values, const Params& params) {
  for (const Param& param : params.entries) {
    if (const auto* group = std::get_if<ParamGroup>(&param)) {
      if (!applyValueMap(record, values, group->children)) return false;
      continue;
    }
    if (std::holds_alternative<ParamButton>(param)) continue;
    const std::int32_t id = std::visit([](const auto& entry) { return entry.id; }, param);
    if (const auto found = values.find(id); found != values.end()) {
      _mapParam(id, record, found->second);
    }
  }
  return true;
}

ValueMap vBase::applyDependentParams(const ValueMap& values, const Params& /*params*/) {
  return values;
}

HostDescriptor vBase::hostDescriptor() const {
  // The host object owns its binding, so the reference back is weak to avoid a cycle; the lock
  // keeps the host alive during the call.
  if (const std::shared_ptr<vHost> host = _host.lock()) return host->descriptor();
  return {};
}

}  // namespace pluginroot
