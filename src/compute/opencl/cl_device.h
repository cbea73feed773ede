// Copyright Quorvane. All rights reserved.
// The OpenCL device: the host's OpenCL objects wrapped for moving bytes.
//
// A host that hands over frames in OpenCL memory gives its platform, device, context and
// command queue; the device keeps a reference to each of the last three (the Khronos C++
// wrapper retains them on construction and releases them on destruction) and moves bytes
// between host memory and the host's memory objects with blocking maps on the host's
// queue. It runs no kernels and allocates nothing: a pipeline runs on a CPU device between
// a read and a write. No locks: one thread uses a device at a time, and every transfer is
// complete when read or write returns.
#pragma once

#include <CL/opencl.hpp>

#include <string>

#include "compute/device.h"

namespace parallelsdk {

class xCLDevice final : public xDevice {
 public:
  // Retains each non-null handle and reads the device's name and driver version.
  xCLDevice(cl_platform_id platform, cl_device_id device, cl_context context,
            cl_command_queue queue);

  cl_platform_id platform() const { return _platform; }
  const std::string& deviceName() const { return _deviceName; }
  const std::string& driverVersion() const { return _driverVersion; }

  bool isHostMemory() const override { return false; }
  // Device, context and queue are all set.
  bool isValid() const override;
  // Neither kernels nor buffers are made on this device: all empty, and no copy within it.
  std::unique_ptr<xKernel> createKernel() override;
  std::unique_ptr<xBuffer> wrapBuffer(void* pointer, std::uint64_t size) override;
  std::unique_ptr<xBuffer> wrapHostBuffer(void* pointer, std::uint64_t size,
                                          bool flag) override;
  std::unique_ptr<xBuffer> createBuffer(std::uint64_t size) override;
  std::unique_ptr<xBuffer> createBuffer(const void* source, std::uint64_t size) override;
  bool copy(void* destination, const void* source, std::uint64_t size) override;
  // `source` is a cl_mem: its first `size` bytes are copied to host memory. False, with
  // the destination untouched, when the memory object cannot be mapped that far.
  bool read(const void* source, void* destination, std::uint64_t size) override;
  // `destination` is a cl_mem: `size` host bytes are copied into its start.
  bool write(const void* source, void* destination, std::uint64_t size) override;

 private:
  // Maps bytes 0 .. size - 1 of `memory`, lets `transfer` copy through the mapped address,
  // unmaps and waits for the unmap; false when the map or the unmap fails.
  template <class Transfer>
  bool mapped(cl_mem memory, cl_map_flags flags, std::uint64_t size, Transfer transfer);

  cl_platform_id _platform = nullptr;
  cl::Device _device;
  cl::Context _context;
  cl::CommandQueue _queue;
  std::string _deviceName;
  std::string _driverVersion;
};

}  // namespace parallelsdk
