// Copyright Quorvane. All rights reserved.
#include "tools/prhost/gpu_device.h"

#include <algorithm>

namespace qv::prhost {

// Offers an OpenCL CPU device as the GPU and keeps frames in its memory. open takes the first CPU
// device found on any platform; a GpuFrame then allocates a buffer in that device's context, and
// write and read copy the whole frame through its queue, blocking until the copy is done.
std::unique_ptr<GpuDevice> GpuDevice::open(std::string& error) {
  std::vector<cl::Platform> platforms;
  if (cl::Platform::get(&platforms) != CL_SUCCESS) platforms.clear();
  for (const cl::Platform& platform : platforms) {
    std::vector<cl::Device> devices;
    if (platform.getDevices(CL_DEVICE_TYPE_CPU, &devices) == CL_SUCCESS && !devices.empty()) {
      return std::unique_ptr<GpuDevice>(new GpuDevice(platform, devices.front()));
    }
  }
  error = "no OpenCL CPU device (PoCL) is installed";
  return nullptr;
}

GpuDevice::GpuDevice(cl::Platform platform, cl::Device device)
    : _platform(std::move(platform)), _device(std::move(device)), _context(_device),
      _queue(_context, _device) {}

int gpuBytesPerPixel(PrPixelFormat format) {
  switch (format) {
    case PrPixelFormat_GPU_BGRA_4444_16f: return 8;
    case PrPixelFormat_GPU_BGRA_4444_32f: return 16;
    default: return 0;
  }
}

GpuFrame::GpuFrame(const GpuDevice& device, PrPixelFormat format, int width, int height)
    : _device(device) {
  _pix.format = format;
  _pix.bounds = prRect{0, 0, width, height};
  // Rows are packed without padding: 1920 pixels of 32f take 1920 * 16 = 30720 bytes. An unlisted
  // format gives 0, hence an empty frame.
  _pix.rowBytes = width * gpuBytesPerPixel(format);
  // OpenCL rejects a buffer of zero bytes, so an empty frame gets one byte while size() stays 0.
  _buffer = cl::Buffer(device.context(), CL_MEM_READ_WRITE, std::max<std::size_t>(size(), 1));
  // The raw handle adds no reference; it is valid only while _buffer lives.
  _pix.memory = _buffer();
}

std::size_t GpuFrame::size() const {
  return static_cast<std::size_t>(_pix.rowBytes) * static_cast<std::size_t>(_pix.bounds.bottom);
}

bool GpuFrame::write(const std::vector<std::byte>& bytes) {
  if (bytes.size() != size()) return false;
  return bytes.empty() ||
         _device.queue().enqueueWriteBuffer(_buffer, CL_TRUE, 0, bytes.size(), bytes.data()) == CL_SUCCESS;
}

std::vector<std::byte> GpuFrame::read() const {
  std::vector<std::byte> bytes(size());
  if (!bytes.empty() &&
      _device.queue().enqueueReadBuffer(_buffer, CL_TRUE, 0, bytes.size(), bytes.data()) != CL_SUCCESS) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace qv::prhost
