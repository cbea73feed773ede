// Copyright Quorvane. All rights reserved.
// The skin effect's binding: what a host adapter asks of the skin-retouching effect.
//
// The parameter side forwards to skin_params.h, the processing to skin_processing.h; the
// binding adds to vBase only the digests of the models its deliverable embeds. Its
// process-wide part (skin_manager.h: the global manager with the model-loading thread, the
// CPU kernel registry, the log; skin_processing.h: the previous result with the detection
// caches) is started by the first instance and stopped by the last.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/binding.h"
#include "runner/skin/model_loading.h"

namespace pluginroot {

class vlBase final : public vBase {
 public:
  // `digests` are those of the model resources the plug-in embeds; loading checks the
  // stored models against them.
  explicit vlBase(std::weak_ptr<vHost> host = {}, model::ModelDigests digests = {});

  // Only when the global manager is not running: makes it, which starts loading the models
  // in the background, fills the CPU kernel registry, sets up the detection caches, starts
  // a new log file under "VVL" + the host code with `hostStrings` in its header and logs
  // "start" and the "pkey" line naming the per-frame statistics values. When the loader
  // thread cannot start, nothing of it stays and the next start tries again.
  void start(const std::vector<std::string>& hostStrings) override;
  // Writes the queued frame statistics, logs "down", and under the exclusive lock runs
  // `underLock`, waits for the loader, drops the models and the CUDA driver binding; then
  // logs "done".
  void finish(const std::function<void()>& underLock) override;

  std::unique_ptr<InternalData> makeInternalData() override;
  bool releaseRecord(void* record) override;
  Params allParams() const override;
  bool isEnabled(std::int32_t id, const void* record) const override;
  std::optional<std::int32_t> optionalId() const override;

  // One output frame through a new VLFilterRunner (processSkinFrame).
  bool ProcessData(const ProcessJob& job, const RenderExtents& extents,
                   const void* record) override;
  // New empty detection caches with the memory cache on, none with it off; the previous
  // result's faces and tables stay.
  void setupCaches() override;
  // 3 for Normal and 5 for Enhanced stability; 0 for Fast and without a record.
  std::int32_t temporalFrameCount(const void* record) const override;
  std::string productCode() const override;
  std::int32_t paramIdLimit() const override;

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override;

 private:
  model::ModelDigests _digests;
};

}  // namespace pluginroot
