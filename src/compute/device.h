// Copyright Quorvane. All rights reserved.
// The compute device interface: where images and buffers live and where kernels run.
//
// Devices are always held by shared pointers; the first one links the device's weak
// self-reference. Kernel queues and images a device creates refer back to it by weak
// pointer only, so the caller's shared pointer alone decides how long the device lives.
// Every factory returns an exclusively owned object, empty on failure; the caller turns
// what it keeps into a shared pointer. Nothing here throws.
#pragma once

#include <cstdint>
#include <memory>

#include "compute/image_desc.h"

namespace parallelsdk {

class xBuffer;
class xImage;
class xKernel;

class xDevice : public std::enable_shared_from_this<xDevice> {
 public:
  virtual ~xDevice() = default;

  // True when kernels run on more than one thread.
  virtual bool isParallel() const { return true; }
  // True when the device's buffers are host memory the host code may use directly.
  virtual bool isHostMemory() const = 0;
  virtual bool isValid() const = 0;
  // A new kernel queue bound to this device; empty when the device runs no kernels.
  virtual std::unique_ptr<xKernel> createKernel() = 0;
  // A buffer over memory that already belongs to this device; nothing is copied or freed.
  virtual std::unique_ptr<xBuffer> wrapBuffer(void* pointer, std::uint64_t size) = 0;
  virtual std::unique_ptr<xBuffer> wrapHostBuffer(void* pointer, std::uint64_t size,
                                                  bool flag) = 0;
  virtual std::unique_ptr<xBuffer> createBuffer(std::uint64_t size) = 0;
  virtual std::unique_ptr<xBuffer> createBuffer(const void* source, std::uint64_t size) = 0;
  // Copies within the device, from device to host and from host to device.
  virtual bool copy(void* destination, const void* source, std::uint64_t size) = 0;
  virtual bool read(const void* source, void* destination, std::uint64_t size) = 0;
  virtual bool write(const void* source, void* destination, std::uint64_t size) = 0;

  // A new image with this descriptor whose storage this device allocates; empty when the
  // allocation fails. An image of height 0 has no storage and still succeeds.
  std::unique_ptr<xImage> createImage(const xImageDesc& desc);
};

}  // namespace parallelsdk
