// Copyright Quorvane. All rights reserved.
#include "effects/noise/noise_binding.h"

#include <utility>

#include "effects/noise/noise_params.h"
#include "effects/noise/noise_processing.h"
#include "host/frame_statistics.h"
#include "runner/noise/noise_run.h"

namespace pluginroot {
namespace {

// Connects the plug-in base class to the noise effect. The base class passes records as untyped
// pointers; the two noiseRecord overloads cast them to NoiseRecord, keeping constness, and the
// methods forward to the noise functions. The casts check nothing, so a record given to this class
// must really be a NoiseRecord or null.
mz::NoiseRecord* noiseRecord(void* record) { return static_cast<mz::NoiseRecord*>(record); }

const mz::NoiseRecord* noiseRecord(const void* record) {
  return static_cast<const mz::NoiseRecord*>(record);
}

}  // namespace

mzBase::mzBase(std::weak_ptr<vHost> host) : vBase(std::move(host)) {}

void mzBase::start(const std::vector<std::string>& hostStrings) {
  // The parameter keys are logged only when the shared noise state reports a successful start.
  if (!noiseGlobals().start(*this, hostStrings, makeGlobalManager)) return;
  logParameterKeys(kNoiseStatisticsKeys);
}

void mzBase::finish(const std::function<void()>& underLock) {
  // Statistics are flushed before the shared noise state is finished; keep this order.
  flushFrameStatistics({});
  noiseGlobals().finish(underLock);
}

std::unique_ptr<InternalData> mzBase::makeInternalData() { return makeNoiseInternalData(*this); }

bool mzBase::releaseRecord(void* record) { return releaseNoiseRecord(noiseRecord(record)); }

Params mzBase::allParams() const { return noiseParams(); }

bool mzBase::isEnabled(std::int32_t id, const void* record) const {
  return isNoiseParamEnabled(id, noiseRecord(record));
}

std::optional<std::int32_t> mzBase::optionalId() const { return std::nullopt; }

bool mzBase::ProcessData(const ProcessJob& job, const RenderExtents& extents,
                         const void* record) {
  // The runner is passed as a factory, so processNoiseFrame decides if and when one is created,
  // and the caller of the factory owns the result.
  return processNoiseFrame(*this, job, extents, record,
                           [] { return std::make_unique<mz::MZFilterRunnerVideo>(); });
}

void mzBase::setupCaches() {}

std::int32_t mzBase::temporalFrameCount(const void* record) const {
  return noiseTemporalFrameCount(noiseRecord(record));
}

std::string mzBase::productCode() const { return std::string(kNoiseProductCode); }

std::int32_t mzBase::paramIdLimit() const { return kNoiseParamIdLimit; }

bool mzBase::_mapParam(std::int32_t id, void* record, std::int32_t value) {
  return mapNoiseParam(id, noiseRecord(record), value);
}

}  // namespace pluginroot
