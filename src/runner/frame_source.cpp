// Copyright Quorvane. All rights reserved.
#include "runner/frame_source.h"

#include "compute/buffer.h"
#include "compute/device.h"
#include "compute/image.h"

namespace filter {

using namespace parallelsdk;

std::uint64_t frameBytes(const FrameSource& frame) {
  const std::int64_t rows = frame.desc.storageRows > 0 ? frame.desc.storageRows : frame.desc.height;
  const std::int64_t bytes = rows * frame.desc.pitch;
  return bytes > 0 ? static_cast<std::uint64_t>(bytes) : 0;
}

bool bindFrame(xDevice& device, const FrameSource& frame, xImage& image) {
  const std::uint64_t bytes = frameBytes(frame);
  std::unique_ptr<xBuffer> storage;
  if (frame.pixels != nullptr && bytes > 0) {
    storage = frame.deviceMemory == 1 ? device.wrapBuffer(frame.pixels, bytes)
                                      : device.wrapHostBuffer(frame.pixels, bytes, false);
  }
  // An image left bound to the last run's frame would let kernels write into memory the
  // host may have freed; a failed binding leaves the image without storage.
  return image.setStorage(std::move(storage));
}

}  // namespace filter
