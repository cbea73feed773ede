// Copyright Quorvane. All rights reserved.
#include "gpu_probe.h"

#include <array>
#include <stdexcept>

#include "app/video_application.h"
#include "host/aex/registration.h"
#include "host/param_makers.h"

namespace video::test {
namespace {

using pluginroot::InternalData;
using Record = std::array<std::int32_t, 2>;

// The base class holds the record as a void pointer, so the destructor casts it back first:
// deleting through void* is undefined. The braces in Record{} zero both slots, so a new record
// asks for 0 frames.
class ProbeData : public InternalData {
 public:
  ProbeData() { record = new Record{}; }
  ~ProbeData() override { delete static_cast<Record*>(record); }
};

class GpuProbe final : public pluginroot::vBase {
 public:
  explicit GpuProbe(std::weak_ptr<pluginroot::vHost> host) : vBase(std::move(host)) {}

  void start(const std::vector<std::string>&) override {}
  void finish(const std::function<void()>& underLock) override { underLock(); }
  std::unique_ptr<InternalData> makeInternalData() override { return std::make_unique<ProbeData>(); }
  // Deleting null does nothing, so a null record just gives false.
  bool releaseRecord(void* record) override {
    delete static_cast<Record*>(record);
    return record != nullptr;
  }
  pluginroot::Params allParams() const override {
    return {{pluginroot::makeValueParam("Frames", kProbeFramesId, 0, 7, 0, pluginroot::kParamInt)}};
  }
  bool isEnabled(std::int32_t, const void*) const override { return true; }
  std::optional<std::int32_t> optionalId() const override { return std::nullopt; }

  bool ProcessData(const pluginroot::ProcessJob& job, const pluginroot::RenderExtents& extents,
                   const void* record) override {
    ProbeState& state = probeState();
    std::function<bool(const pluginroot::ProcessJob&)> process;
    {
      // The job is recorded ahead of the throw so that a failing render is counted too; lock_guard
      // frees the mutex as the exception unwinds.
      std::lock_guard lock(state.mutex);
      state.renders.push_back({job, extents, temporalFrameCount(record)});
      if (state.throws) throw std::runtime_error("probe failure");
      // Copied out so that the work runs after the lock is gone. std::mutex is not recursive, so a
      // callback that called ProbeState::reset under the lock would deadlock.
      process = state.process;
    }
    return process ? process(job) : invertFirstFrame(job);
  }
  void setupCaches() override {}
  std::int32_t temporalFrameCount(const void* record) const override {
    return record ? (*static_cast<const Record*>(record))[kProbeFramesId] : 0;
  }
  std::string productCode() const override { return "PRB"; }
  // Also the length of Record: slot 0 is unused and slot 1 holds kProbeFramesId. A new parameter
  // has to raise both.
  std::int32_t paramIdLimit() const override { return 2; }

 protected:
  bool _mapParam(std::int32_t id, void* record, std::int32_t value) override {
    if (record == nullptr || id != kProbeFramesId) return false;
    (*static_cast<Record*>(record))[kProbeFramesId] = value;
    return true;
  }
};

std::unique_ptr<pluginroot::vBase> makeProbe(std::weak_ptr<pluginroot::vHost> host) {
  return std::make_unique<GpuProbe>(std::move(host));
}

constexpr qv::app::ProductIdentity kProbeProduct{1, L"Probe Video Plugin", L"About Probe", {1, 0, 0}};
const qv::AexPluginBuild kProbeBuild{
    {"Probe", "QV_PROBE_GPU", "Quorvane", 0, "https://example.invalid"}, kProbeProduct, {}, makeProbe};

}  // namespace

void ProbeState::reset() {
  std::lock_guard lock(mutex);
  renders.clear();
  // An empty function tests false in ProcessData, which brings invertFirstFrame back.
  process = nullptr;
  throws = false;
}

ProbeState& probeState() {
  static ProbeState state;
  return state;
}

void registerProbeBuild() { qv::registerAexPlugin(kProbeBuild); }

bool invertFirstFrame(const pluginroot::ProcessJob& job) {
  if (!job.device || job.frames.empty()) return false;
  // Widened first, so the product is formed in size_t. The same count sizes the read, so the first
  // frame must hold at least as many bytes as the output.
  const std::size_t bytes = static_cast<std::size_t>(job.outputDesc.height) * job.outputDesc.pitch;
  std::vector<std::uint8_t> pixels(bytes);
  if (!job.device->read(job.frames.front().pixels, pixels.data(), bytes)) return false;
  for (std::uint8_t& b : pixels) b = static_cast<std::uint8_t>(255 - b);
  return job.device->write(pixels.data(), job.outputPixels, bytes);
}

}  // namespace video::test
