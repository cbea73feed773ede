// Copyright Quorvane. All rights reserved.
#include "compute/opencl/cl_device.h"

#include <cstring>

#include "compute/buffer.h"
#include "compute/kernel.h"

namespace parallelsdk {

// Moves bytes between host memory and OpenCL memory objects by mapping them on the host's queue.
// The constructor retains the device, context and queue, since the true passed to each wrapper
// adds a reference that its destructor gives back. Both read and write go through mapped and
// differ only in map flag and copy direction; the kernel, buffer and copy methods just report
// failure.
xCLDevice::xCLDevice(cl_platform_id platform, cl_device_id device, cl_context context,
                     cl_command_queue queue)
    : _platform(platform), _device(device, true), _context(context, true), _queue(queue, true) {
  // An error leaves the text empty.
  if (device != nullptr) {
    _device.getInfo(CL_DEVICE_NAME, &_deviceName);
    _device.getInfo(CL_DRIVER_VERSION, &_driverVersion);
  }
}

bool xCLDevice::isValid() const {
  // Calling a wrapper yields its raw handle; the platform is not part of the test.
  return _device() != nullptr && _context() != nullptr && _queue() != nullptr;
}

std::unique_ptr<xKernel> xCLDevice::createKernel() { return {}; }

std::unique_ptr<xBuffer> xCLDevice::wrapBuffer(void* /*pointer*/, std::uint64_t /*size*/) {
  return {};
}

std::unique_ptr<xBuffer> xCLDevice::wrapHostBuffer(void* /*pointer*/, std::uint64_t /*size*/,
                                                   bool /*flag*/) {
  return {};
}

std::unique_ptr<xBuffer> xCLDevice::createBuffer(std::uint64_t /*size*/) { return {}; }

std::unique_ptr<xBuffer> xCLDevice::createBuffer(const void* /*source*/, std::uint64_t /*size*/) {
  return {};
}

bool xCLDevice::copy(void* /*destination*/, const void* /*source*/, std::uint64_t /*size*/) {
  return false;
}

template <class Transfer>
bool xCLDevice::mapped(cl_mem memory, cl_map_flags flags, std::uint64_t size, Transfer transfer) {
  // Held for the whole transfer, whatever the host does with its own reference.
  const cl::Buffer buffer(memory, true);
  cl_int result = CL_SUCCESS;
  // CL_TRUE makes the map blocking, so the address can be used as soon as the call returns.
  void* address = _queue.enqueueMapBuffer(buffer, CL_TRUE, flags, 0,
                                          static_cast<cl::size_type>(size), nullptr, nullptr,
                                          &result);
  if (result != CL_SUCCESS || address == nullptr) return false;
  transfer(address);
  cl::Event unmapped;
  // Unmapping is only enqueued here. Bytes written through the mapped address are sure to be in
  // the memory object only once the unmap has completed, hence the event waited on below.
  if (_queue.enqueueUnmapMemObject(buffer, address, nullptr, &unmapped) != CL_SUCCESS) {
    return false;
  }
  return unmapped.wait() == CL_SUCCESS;
}

bool xCLDevice::read(const void* source, void* destination, std::uint64_t size) {
  if (destination == nullptr) return false;
  // The pointer is itself the cl_mem handle, not an address to read from; the const is cast away
  // because the handle type has none.
  auto* memory = static_cast<cl_mem>(const_cast<void*>(source));
  return mapped(memory, CL_MAP_READ, size,
                [&](const void* address) { std::memcpy(destination, address, size); });
}

bool xCLDevice::write(const void* source, void* destination, std::uint64_t size) {
  if (source == nullptr) return false;
  auto* memory = static_cast<cl_mem>(destination);
  return mapped(memory, CL_MAP_WRITE, size,
                [&](void* address) { std::memcpy(address, source, size); });
}

}  // namespace parallelsdk
