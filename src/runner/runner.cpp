// Copyright Quorvane. All rights reserved.
#include "runner/runner.h"

#include <fmt/format.h>

#include "compute/cpu_device.h"
#include "compute/device.h"
#include "compute/image_desc.h"
#include "runner/images.h"
#include "util/logger.h"

namespace filter {
namespace {

using namespace parallelsdk;

// Where a frame's image rows lie, in bytes from its first storage byte: row 0 at `first`,
// each next row `step` further (negative for rows that run bottom-up or a negative pitch),
// `bytes` of pixels in each.
struct RowLayout {
  std::int64_t first;
  std::int64_t step;
  std::int64_t bytes;
};

// The rows as the kernels address them (rowOffset), so the passthrough reads and writes
// exactly the pixels a run would.
RowLayout rowLayout(const xImageDesc& desc) {
  const std::int64_t bytes = static_cast<std::int64_t>(desc.width) * desc.pixelSize;
  const std::int64_t first = rowOffset(desc, 0) + static_cast<std::int64_t>(desc.x) * desc.pixelSize;
  const std::int64_t step = desc.height > 1 ? rowOffset(desc, 1) - rowOffset(desc, 0) : bytes;
  return {first, step, bytes};
}

bool sameGeometry(const xImageDesc& a, const xImageDesc& b) {
  return a.width == b.width && a.height == b.height && a.pixelSize == b.pixelSize;
}

// Bytes of one format read as another (RGBA as BGRA, 16-bit as half float) would show
// wrong colours, so only frames of the same format are copied.
bool sameFormat(const xImageDesc& a, const xImageDesc& b) { return a.format == b.format; }

std::uint8_t* at(void* pixels, std::int64_t offset) { return static_cast<std::uint8_t*>(pixels) + offset; }

// The source's pixels into the output's: one block where both hold their rows packed in
// the same order, else row by row, so that neither row padding nor storage rows outside
// the frame are read or written.
bool copyRows(xDevice& copier, const FrameSource& current, const FrameSource& output) {
  const RowLayout from = rowLayout(current.desc);
  const RowLayout to = rowLayout(output.desc);
  const std::int64_t rows = output.desc.height;
  if (from.step == to.step && (from.step == from.bytes || from.step == -from.bytes)) {
    // The lowest address of each block is its first row's, or its last row's when rows
    // run towards lower addresses.
    const std::int64_t back = from.step < 0 ? (rows - 1) * from.step : 0;
    return copier.copy(at(output.pixels, to.first + back), at(current.pixels, from.first + back),
                       static_cast<std::uint64_t>(rows * from.bytes));
  }
  for (std::int64_t r = 0; r < rows; ++r) {
    if (!copier.copy(at(output.pixels, to.first + r * to.step), at(current.pixels, from.first + r * from.step),
                     static_cast<std::uint64_t>(from.bytes))) {
      return false;
    }
  }
  return true;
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

}  // namespace

std::string_view copySourceToOutput(const std::shared_ptr<xDevice>& device,
                                    const FrameSource& current, const FrameSource& output) {
  if (!sameGeometry(current.desc, output.desc)) return "output and source differ in size";
  if (!sameFormat(current.desc, output.desc)) return "output and source differ in format";
  if (rowLayout(output.desc).bytes <= 0 || output.desc.height <= 0 || current.pixels == nullptr ||
      output.pixels == nullptr) {
    return "a frame has no pixels";
  }
  const std::shared_ptr<xDevice> copier = copyingDevice(device, current, output);
  if (!copier) return "no device reaches both frames";
  if (!copyRows(*copier, current, output)) return "the copy failed";
  return {};
}

bool passSourceThrough(const std::shared_ptr<xDevice>& device, const FrameSource& current,
                       const FrameSource& output, std::string_view failure) {
  const std::string_view problem = copySourceToOutput(device, current, output);
  if (problem.empty()) {
    helper::Logger::log(fmt::format("run failed at {}, source passed through", failure));
    return true;
  }
  helper::Logger::log(
      fmt::format("run failed at {}, source not passed through: {}", failure, problem));
  return false;
}

}  // namespace filter
