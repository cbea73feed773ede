// Copyright Quorvane. All rights reserved.
#include "compute/cuda/cuda_buffer.h"

#include <algorithm>
#include <utility>

#include "compute/cuda/cuda_device.h"
#include "compute/cuda/cuda_module.h"
#include "compute/device.h"
#include "base/assertion.h"

namespace parallelsdk {
namespace {

using cuda::call;
using cuda::kCudaSuccess;

// Folds "no binding" and "binding without a driver" into one null result, so callers test a single
// pointer. They hold the returned shared pointer while they call into the driver, which keeps the
// binding alive for that long.
std::shared_ptr<xCUDAModule> driverBinding() {
  std::shared_ptr<xCUDAModule> binding = xCUDAModule::current();
  if (binding && !binding->hasDriver()) binding.reset();
  return binding;
}

}  // namespace

xCUDABuffer::xCUDABuffer(std::weak_ptr<xCUDADevice> device, CUdeviceptr pointer,
                         std::uint64_t size, bool owned)
    : _size(size), _device(std::move(device)), _pointer(pointer), _notOwned(!owned) {}

xCUDABuffer::~xCUDABuffer() {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  // The binding is looked up now rather than stored, so a buffer destroyed after the driver is
  // gone skips the free.
  if (!_notOwned && _pointer != 0 && binding) call(binding->driver().cuMemFree, _pointer);
}

std::unique_ptr<xBuffer> xCUDABuffer::clone() const { return keep(); }

std::unique_ptr<xBuffer> xCUDABuffer::view() const {
  QV_ASSERT_AT(false, "false", cuda::kCudaSource, 482);
  return {};
}

std::unique_ptr<xBuffer> xCUDABuffer::keep() const {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  const std::shared_ptr<xCUDADevice> device = _device.lock();
  // makeCurrent comes last in the chain, so the thread's context changes only once a copy is
  // possible. The locked device stays alive until the copy has ended.
  if (!binding || _size == 0 || _pointer == 0 || !device || !device->makeCurrent()) return {};
  auto copy = std::make_unique<xDataBuffer>(_size);
  if (copy->data() == nullptr ||
      call(binding->driver().cuMemcpyDtoH, copy->data(), _pointer,
           static_cast<std::size_t>(_size)) != kCudaSuccess) {
    return {};
  }
  return copy;
}

void xCUDABuffer::zero() {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding || _size == 0 || _pointer == 0) return;
  call(binding->driver().cuMemsetD8, _pointer, static_cast<unsigned char>(0),
       static_cast<std::size_t>(_size));
}

void xCUDABuffer::write(const void* source, std::uint64_t length) {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  // With a 64-byte buffer, a length of 100 copies 64 bytes, and a length of 10 leaves the last 54
  // unchanged.
  const std::uint64_t count = std::min(length, _size);
  if (!binding || source == nullptr || _pointer == 0 || count == 0) return;
  call(binding->driver().cuMemcpyHtoD, _pointer, source, static_cast<std::size_t>(count));
}

// The bytes have no host address for the target device to copy from, so they travel
// through a host copy.
std::unique_ptr<xBuffer> xCUDABuffer::copyTo(const std::weak_ptr<xDevice>& device) const {
  // Checked before the download, so an expired target costs no copy.
  const std::shared_ptr<xDevice> target = device.lock();
  if (!target) return {};
  const std::unique_ptr<xBuffer> host = keep();
  if (!host) return {};
  // keep left this buffer's context current; a CUDA target enters its own before it allocates.
  return target->createBuffer(static_cast<const void*>(host->data()), host->size());
}

}  // namespace parallelsdk
