// Copyright Quorvane. All rights reserved.
#include "compute/cpu_device.h"

#include <algorithm>
#include <cstring>

#include "compute/buffer.h"
#include "compute/cpu_cores.h"
#include "compute/cpu_kernel.h"

namespace parallelsdk {
namespace {

// A data buffer without bytes is a failed allocation, or one of nothing.
std::unique_ptr<xBuffer> withBytesOrEmpty(std::unique_ptr<xDataBuffer> buffer) {
  // The constructor cannot report failure, so the null data pointer stands in for it; callers get
  // the same empty pointer for size 0 as for a failed allocation.
  if (buffer->data() == nullptr) return {};
  return buffer;
}

}  // namespace

xCPUDevice::xCPUDevice(std::int32_t mode)
    : _threads(threadCountFor(mode, usableProcessors())), _mode(mode) {
  buildKernelMap();
}

std::uint32_t xCPUDevice::threadCountFor(std::int32_t mode, std::uint32_t processors) {
  std::int64_t threads = 1;
  // Widened to signed before subtracting: 0 processors gives -1, which the final max raises to 1,
  // where unsigned arithmetic would wrap to 4294967295.
  if (mode == 0) threads = static_cast<std::int64_t>(processors) - 1;
  // Rounds down: 5 processors give 2 workers, and 1 gives 0, raised to 1 below.
  if (mode == 2) threads = processors / 2;
  return static_cast<std::uint32_t>(std::max<std::int64_t>(threads, 1));
}

std::unique_ptr<xKernel> xCPUDevice::createKernel() {
  // The kernel locks this weak reference on execute and fails once the device is gone, so the
  // device must be owned by a shared pointer.
  return std::make_unique<xCPUKernel>(weak_from_this());
}

std::unique_ptr<xBuffer> xCPUDevice::wrapBuffer(void* pointer, std::uint64_t size) {
  if (pointer == nullptr) return {};
  // The wrapper frees nothing, so the caller's memory must outlive it.
  return std::make_unique<xWrapperBuffer>(pointer, size);
}

std::unique_ptr<xBuffer> xCPUDevice::wrapHostBuffer(void* pointer, std::uint64_t size,
                                                    bool /*flag*/) {
  return wrapBuffer(pointer, size);
}

std::unique_ptr<xBuffer> xCPUDevice::createBuffer(std::uint64_t size) {
  return withBytesOrEmpty(std::make_unique<xDataBuffer>(size));
}

std::unique_ptr<xBuffer> xCPUDevice::createBuffer(const void* source, std::uint64_t size) {
  return withBytesOrEmpty(std::make_unique<xDataBuffer>(source, size));
}

bool xCPUDevice::copy(void* destination, const void* source, std::uint64_t size) {
  // A zero size counts as failure, even with valid pointers.
  if (destination == nullptr || source == nullptr || size == 0) return false;
  // Overlapping ranges are a caller's mistake; memmove keeps them from corrupting memory.
  if (destination != source) std::memmove(destination, source, size);
  return true;
}

bool xCPUDevice::read(const void* source, void* destination, std::uint64_t size) {
  // Source comes first here but second in copy, hence the swap.
  return copy(destination, source, size);
}

bool xCPUDevice::write(const void* source, void* destination, std::uint64_t size) {
  return copy(destination, source, size);
}

}  // namespace parallelsdk
