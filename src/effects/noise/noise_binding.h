// Copyright Quorvane. All rights reserved.
// The noise effect's binding: what a host adapter asks of the noise-reduction effect.
//
// The parameter side forwards to noise_params.h, the processing to noise_processing.h;
// the binding itself adds no state to vBase. Its process-wide part (global manager, CPU
// kernel registry, log, previous-result slot) is started by the first instance and
// stopped by the last. The binding keeps no detection caches and starts no threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/binding.h"

namespace pluginroot {

class mzBase final : public vBase {
 public:
  explicit mzBase(std::weak_ptr<vHost> host = {});

  // Only when the global manager is not running: makes it (filling the CPU kernel
  // registry), starts a new log file under "VMZ" + the host code with `hostStrings` in its
  // header, logs "start" and the "pkey" line naming the per-frame statistics values.
  void start(const std::vector<std::string>& hostStrings) override;
  // Writes the queued frame statistics, logs "down", and under the exclusive lock runs
  // `underLock` and drops the manager and the CUDA driver binding; then logs "done".
  void finish(const std::function<void()>& underLock) override;

  std::unique_ptr<InternalData> makeInternalData() override;
  bool releaseRecord(void* record) override;
  Params allParams() const override;
  bool isEnabled(std::int32_t id, const void* record) const override;
  std::optional<std::int32_t> optionalId() const override;

  // One output frame through a new MZFilterRunnerVideo (processNoiseFrame).
  bool ProcessData(const ProcessJob& job, const RenderExtents& extents,
                   const void* record) override;
  void setupCaches() override;
  std::int32_t temporalFrameCount(const void* record) const override;
  std::string productCode() const override;
  std::int32_t paramIdLimit() const override;

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override;
};

}  // namespace pluginroot
