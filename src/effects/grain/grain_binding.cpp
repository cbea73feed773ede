// Copyright Quorvane. All rights reserved.
#include "effects/grain/grain_binding.h"

#include <utility>

#include "effects/grain/grain_controls.h"
#include "effects/grain/grain_manager.h"
#include "effects/grain/grain_params.h"
#include "effects/grain/grain_processing.h"
#include "effects/grain/grain_rules.h"
#include "host/frame_statistics.h"

namespace pluginroot {
namespace {

// The binding's interface carries records as untyped pointers. The cast checks nothing: each
// pointer passed in must be null or point to a hx::GrainRecord.
hx::GrainRecord* grainRecord(void* record) { return static_cast<hx::GrainRecord*>(record); }

const hx::GrainRecord* grainRecord(const void* record) {
  return static_cast<const hx::GrainRecord*>(record);
}

}  // namespace

hxBase::hxBase(std::weak_ptr<vHost> host) : vBase(std::move(host)) {}

void hxBase::start(const std::vector<std::string>& hostStrings) {
  // The manager's factory is passed along, not called here, so that the globals can make a manager
  // only when none is running.
  hx::grainGlobals().start(*this, hostStrings, hx::makeGrainManager);
}

void hxBase::finish(const std::function<void()>& underLock) {
  flushFrameStatistics({});
  hx::grainGlobals().finish(underLock);
}

std::unique_ptr<InternalData> hxBase::makeInternalData() { return makeGrainInternalData(*this); }

bool hxBase::releaseRecord(void* record) { return releaseGrainRecord(grainRecord(record)); }

Params hxBase::allParams() const {
  std::vector<std::string> names;
  // Held until the return, so that finish, which needs the lock exclusively, cannot drop the
  // manager while the names are read. Without a manager the parameters are still listed, with no
  // LUT names.
  const hx::ManagerHold held = hx::lockGlobalManager();
  if (held.manager != nullptr) {
    for (const auto& entry : *held.manager->luts().list()) names.push_back(entry.name);
  }
  return grainParams(names);
}

bool hxBase::isEnabled(std::int32_t id, const void* record) const {
  return isGrainParamEnabled(id, grainRecord(record));
}

std::optional<bool> hxBase::isHidden(std::int32_t id, const void* record) const {
  return isGrainParamHidden(id, grainRecord(record));
}

// Empty: this effect names no optional parameter.
std::optional<std::int32_t> hxBase::optionalId() const { return std::nullopt; }

// The extents are not used; the frame is processed from the job and the record alone.
bool hxBase::ProcessData(const ProcessJob& job, const RenderExtents& /*extents*/,
                         const void* record) {
  return processGrainFrame(*this, job, record);
}

// Nothing to prepare: the binding adds no state of its own to vBase.
void hxBase::setupCaches() {}

std::int32_t hxBase::temporalFrameCount(const void* /*record*/) const { return 0; }

std::string hxBase::productCode() const { return std::string(kGrainProductCode); }

bool hxBase::controlChanged(std::int32_t id, InternalData* data, ValueSetter setter) {
  return grainControlChanged(id, data, setter);
}

// Gives a path only for the export button and a non-null record, and then only when the render and
// the file succeed.
std::optional<std::filesystem::path> hxBase::exportFile(std::int32_t id, InternalData* data) {
  return exportGrainLutFile(id, data);
}

std::optional<std::int32_t> hxBase::exportButtonId() const { return kGrainExportButtonId; }

std::optional<std::int32_t> hxBase::folderButtonId() const { return kGrainFolderButtonId; }

// Only the "Inspire Me" button; the export and folder buttons are reported by their own methods
// above.
std::vector<std::int32_t> hxBase::extraButtonIds() const { return {kGrainInspireButtonId}; }

std::int32_t hxBase::paramIdLimit() const { return kGrainParamIdLimit; }

// Without a manager this still succeeds when there is a record, and sets the choice to 0 "None".
bool hxBase::reloadLUTList(InternalData* data, ValueSetter setter) {
  return reloadGrainLutList(data, setter);
}

// Asking clears the mark, so a caller that gets true must act on it: the next call gives false
// until another reload changes the names. Without a manager the answer is false and nothing is
// cleared.
bool hxBase::takeListChanged() {
  const hx::ManagerHold held = hx::lockGlobalManager();
  return held.manager != nullptr && held.manager->luts().takeListChanged();
}

ValueMap hxBase::applyDependentParams(const ValueMap& values, const Params& /*params*/) {
  // Must live until the return: the lookup below keeps a reference into the manager, which finish
  // could otherwise drop during the call.
  const hx::ManagerHold held = hx::lockGlobalManager();
  // Without a manager there is no list to search, so an empty lookup is passed.
  if (held.manager == nullptr) return applyGrainDependentParams(values, {});
  hx::LutLibrary& luts = held.manager->luts();
  // A record loaded right after the start (the first render's) must find the LUT its
  // project chose: the lookups below see the list once the loader has filled it.
  luts.list();
  // The lookup gives a position counted from 0, or -1 for identity 0 or a LUT not in the list; the
  // "Input LUT" choice is one higher, as its 0 is "None". It must not be kept beyond this call.
  return applyGrainDependentParams(values, [&luts](std::uint32_t id) { return luts.indexOfLutId(id); });
}

bool hxBase::_mapParam(std::int32_t id, void* record, std::int32_t value) {
  return mapGrainParam(id, grainRecord(record), value);
}

}  // namespace pluginroot
