// Copyright Quorvane. All rights reserved.
// A buffer of CUDA device memory.
//
// Owned buffers come from their device's allocation and are freed when destroyed;
// wrapped buffers (the host's frames) belong to someone else and are never freed. The
// bytes have no host address: data() is null, and reading them means a copy to the host
// (keep, clone). Zero, write and the destructor work in whatever context is current;
// keep makes the owning device's context current first. Without the driver every
// operation does nothing or fails.
#pragma once

#include <cstdint>
#include <memory>

#include "compute/buffer.h"
#include "compute/cuda/cuda_driver_api.h"

namespace parallelsdk {

class xCUDADevice;

class xCUDABuffer final : public xBuffer {
 public:
  xCUDABuffer(std::weak_ptr<xCUDADevice> device, CUdeviceptr pointer, std::uint64_t size,
              bool owned);
  ~xCUDABuffer() override;

  // The same as keep: a host copy of the bytes.
  std::unique_ptr<xBuffer> clone() const override;
  // Device memory has no host view: reports "false" and gives nothing.
  std::unique_ptr<xBuffer> view() const override;
  // A new host xDataBuffer holding a copy of the bytes; null when the buffer is empty,
  // its device is gone or the copy fails.
  std::unique_ptr<xBuffer> keep() const override;
  void* data() const override { return nullptr; }
  std::uint64_t size() const override { return _size; }
  void zero() override;
  // Copies min(length, size) host bytes to the start of the buffer.
  void write(const void* source, std::uint64_t length) override;
  // A copy on `device` by way of host memory; empty when the copy to the host or the
  // new buffer fails.
  std::unique_ptr<xBuffer> copyTo(const std::weak_ptr<xDevice>& device) const override;

  CUdeviceptr devicePointer() const { return _pointer; }
  const std::weak_ptr<xCUDADevice>& device() const { return _device; }

 private:
  std::uint64_t _size = 0;
  std::weak_ptr<xCUDADevice> _device;
  CUdeviceptr _pointer = 0;
  bool _notOwned = false;
};

}  // namespace parallelsdk
