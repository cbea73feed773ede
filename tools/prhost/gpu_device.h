// Copyright Quorvane. All rights reserved.
// The simulated Premiere host's GPU: an OpenCL CPU device (PoCL here) with a context and a
// command queue, and the frames Premiere hands a GPU filter, which live in that device's
// memory as cl_mem objects.
//
// A frame is the host's own PPix: its pixel format, bounds and row bytes and the memory
// object. Its handle (PPixHand) stays valid while the frame lives; the frame owns its
// memory object. Transfers are blocking.
#pragma once

#include <CL/opencl.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/aex/sdk/pr_types.h"

// The host's definition of the SDK's opaque frame.
struct PPix {
  PrPixelFormat format = PrPixelFormat_Invalid;
  prRect bounds{};
  csSDK_int32 rowBytes = 0;
  cl_mem memory = nullptr;
};

namespace qv::prhost {

class GpuDevice {
 public:
  // The first OpenCL CPU device of any platform; none, with a message, when there is none.
  static std::unique_ptr<GpuDevice> open(std::string& error);

  const cl::Platform& platform() const { return _platform; }
  const cl::Device& device() const { return _device; }
  const cl::Context& context() const { return _context; }
  const cl::CommandQueue& queue() const { return _queue; }

 private:
  GpuDevice(cl::Platform platform, cl::Device device);

  cl::Platform _platform;
  cl::Device _device;
  cl::Context _context;
  cl::CommandQueue _queue;
};

// Bytes per pixel of the two GPU formats; 0 for any other.
int gpuBytesPerPixel(PrPixelFormat format);

class GpuFrame {
 public:
  // A frame of `width` x `height` pixels of a GPU format, rows `width` pixels apart.
  GpuFrame(const GpuDevice& device, PrPixelFormat format, int width, int height);
  GpuFrame(const GpuFrame&) = delete;
  GpuFrame& operator=(const GpuFrame&) = delete;

  PPixHand handle() { return &_self; }
  const PPix& pix() const { return _pix; }
  std::size_t size() const;

  // The frame's bytes, rows top-down; writing expects exactly size() bytes.
  bool write(const std::vector<std::byte>& bytes);
  std::vector<std::byte> read() const;

 private:
  const GpuDevice& _device;
  cl::Buffer _buffer;
  PPix _pix;
  PPixPtr _self = &_pix;
};

}  // namespace qv::prhost
