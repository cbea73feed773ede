// Copyright Quorvane. All rights reserved.
#include "effects/skin/skin_binding.h"

#include <utility>

#include "effects/skin/skin_manager.h"
#include "effects/skin/skin_params.h"
#include "effects/skin/skin_processing.h"
#include "effects/skin/skin_statistics.h"
#include "host/frame_statistics.h"

namespace pluginroot {
namespace {

// Nothing checks the type behind the pointer: the caller must pass a record of this effect. Null
// stays null. The const overload below keeps the query methods from writing to the record.
vl::SkinParameterRecord* skinRecord(void* record) {
  return static_cast<vl::SkinParameterRecord*>(record);
}

const vl::SkinParameterRecord* skinRecord(const void* record) {
  return static_cast<const vl::SkinParameterRecord*>(record);
}

}  // namespace

vlBase::vlBase(std::weak_ptr<vHost> host, model::ModelDigests digests)
    : vBase(std::move(host)), _digests(digests) {}

void vlBase::start(const std::vector<std::string>& hostStrings) {
  // Copied to a local so that the lambda captures the digests by value and not `this`. The
  // manager's loader keeps its own copy for the background thread, which therefore does not depend
  // on this instance staying alive.
  const model::ModelDigests digests = _digests;
  const auto make = [digests] { return vl::priv::makeGlobalManager(digests); };
  // A false result skips the rest, so a further instance starting while the manager runs does not
  // replace the caches already in use.
  if (!vl::priv::skinGlobals().start(*this, hostStrings, make)) return;
  setupCaches();
  logParameterKeys(kSkinStatisticsKeys);
}

void vlBase::finish(const std::function<void()>& underLock) {
  // Flushed before the shutdown starts, so the queued entries reach the log ahead of its closing
  // lines.
  flushFrameStatistics(formatDetectionEntries);
  vl::priv::skinGlobals().finish(underLock);
}

std::unique_ptr<InternalData> vlBase::makeInternalData() { return makeSkinInternalData(*this); }

bool vlBase::releaseRecord(void* record) { return releaseSkinRecord(skinRecord(record)); }

Params vlBase::allParams() const { return skinParams(); }

bool vlBase::isEnabled(std::int32_t id, const void* record) const {
  return isSkinParamEnabled(id, skinRecord(record));
}

std::optional<std::int32_t> vlBase::optionalId() const { return std::nullopt; }

bool vlBase::ProcessData(const ProcessJob& job, const RenderExtents& extents,
                         const void* record) {
  return processSkinFrame(*this, job, extents, record,
                          [] { return std::make_unique<vl::VLFilterRunner>(); });
}

// The holder is shared across the process while memoryCache belongs to this instance, so the
// latest caller's setting decides for all instances.
void vlBase::setupCaches() { resultHolder().setupCaches(memoryCache); }

std::int32_t vlBase::temporalFrameCount(const void* record) const {
  return skinTemporalFrameCount(skinRecord(record));
}

std::string vlBase::productCode() const { return std::string(kSkinProductCode); }

std::int32_t vlBase::paramIdLimit() const { return kSkinParamIdLimit; }

bool vlBase::_mapParam(std::int32_t id, void* record, std::int32_t value) {
  return mapSkinParam(id, skinRecord(record), value);
}

}  // namespace pluginroot
