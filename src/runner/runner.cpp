// Copyright Quorvane. All rights reserved.
#include "runner/runner.h"

#include <fmt/format.h>

#include "compute/cpu_device.h"
#include "runner/images.h"
#include "util/logger.h"

namespace filter {
namespace {

using namespace parallelsdk;

// What the passthrough copies of a frame: pitch x height bytes.
std::int64_t passthroughBytes(const xImageDesc& desc) {
  return static_cast<std::int64_t>(desc.pitch) * desc.height;
}

// The device that can copy between the two frames' memory: the processing device when
// it works in host memory or both frames are in its memory; a CPU device when both frames
// are in host memory a GPU device only wraps; none when they lie in different memory.
std::shared_ptr<xDevice> copyingDevice(const std::shared_ptr<xDevice>& device,
                                       const FrameSource& current, const FrameSource& output) {
  const bool bothInDevice = current.deviceMemory == 1 && output.deviceMemory == 1;
  const bool bothInHost = current.deviceMemory == 0 && output.deviceMemory == 0;
  if (device && (device->isHostMemory() || bothInDevice)) return device;
  if (bothInHost) return makeCpuDevice(0);
  return {};
}

// Why the source cannot reach the output; empty when it was copied.
std::string_view copySource(const std::shared_ptr<xDevice>& device, const FrameSource& current,
                            const FrameSource& output) {
  const std::int64_t bytes = passthroughBytes(output.desc);
  if (bytes != passthroughBytes(current.desc)) return "output and source differ in size";
  if (bytes <= 0 || current.pixels == nullptr || output.pixels == nullptr) {
    return "a frame has no pixels";
  }
  const std::shared_ptr<xDevice> copier = copyingDevice(device, current, output);
  if (!copier) return "no device reaches both frames";
  if (!copier->copy(output.pixels, current.pixels, static_cast<std::uint64_t>(bytes))) {
    return "the copy failed";
  }
  return {};
}

}  // namespace

bool passSourceThrough(const std::shared_ptr<xDevice>& device, const FrameSource& current,
                       const FrameSource& output, std::string_view failure) {
  const std::string_view problem = copySource(device, current, output);
  if (problem.empty()) {
    helper::Logger::log(fmt::format("run failed at {}, source passed through", failure));
    return true;
  }
  helper::Logger::log(
      fmt::format("run failed at {}, source not passed through: {}", failure, problem));
  return false;
}

}  // namespace filter
