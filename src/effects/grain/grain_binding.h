// Copyright Quorvane. All rights reserved.
// The grain effect's binding: what a host adapter asks of the film-grain effect.
//
// The parameter side forwards to grain_params.h and grain_rules.h, the controls to
// grain_controls.h, the processing to grain_processing.h; the binding adds no state to
// vBase. Its process-wide part (grain_manager.h: the global manager with the LUT list and
// its loader thread, the CPU kernel registry, the log) is started by the first instance
// and stopped by the last; everything that reads the LUT list goes through the manager.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/binding.h"

namespace pluginroot {

class hxBase final : public vBase {
 public:
  explicit hxBase(std::weak_ptr<vHost> host = {});

  // Only when the global manager is not running: makes it, which starts loading the LUT
  // list in the background, fills the CPU kernel registry, starts a new log file under
  // "VHX" + the host code with `hostStrings` in its header and logs "start". When the
  // loader thread cannot start, nothing of it stays and the next start tries again.
  void start(const std::vector<std::string>& hostStrings) override;
  // Writes the queued frame statistics, logs "down", and under the exclusive lock runs
  // `underLock`, waits for the loader and drops the manager and the CUDA driver binding;
  // then logs "done".
  void finish(const std::function<void()>& underLock) override;

  std::unique_ptr<InternalData> makeInternalData() override;
  bool releaseRecord(void* record) override;
  // The parameter list with the loaded LUTs' names (after waiting for the loader).
  Params allParams() const override;
  bool isEnabled(std::int32_t id, const void* record) const override;
  std::optional<bool> isHidden(std::int32_t id, const void* record) const override;
  std::optional<std::int32_t> optionalId() const override;

  bool ProcessData(const ProcessJob& job, const RenderExtents& extents,
                   const void* record) override;
  void setupCaches() override;
  // 0: the grain effect needs the current frame only.
  std::int32_t temporalFrameCount(const void* record) const override;
  std::string productCode() const override;

  bool controlChanged(std::int32_t id, InternalData* data, ValueSetter setter) override;
  std::optional<std::filesystem::path> exportFile(std::int32_t id, InternalData* data) override;
  std::optional<std::int32_t> exportButtonId() const override;
  std::optional<std::int32_t> folderButtonId() const override;
  std::vector<std::int32_t> extraButtonIds() const override;
  std::int32_t paramIdLimit() const override;
  bool reloadLUTList(InternalData* data, ValueSetter setter) override;
  bool takeListChanged() override;
  // Resolves the stored LUT identity against the list of the moment.
  ValueMap applyDependentParams(const ValueMap& values, const Params& params) override;

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override;
};

}  // namespace pluginroot
