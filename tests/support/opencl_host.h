// Copyright Quorvane. All rights reserved.
// The host's side of an OpenCL test: a CPU device of the first platform that has one (PoCL
// here), with a context and a command queue on it, as a host that renders on OpenCL would
// hand them over.
#pragma once

#include <CL/opencl.hpp>

#include <vector>

namespace qv::test {

struct OpenClHost {
  cl::Platform platform;
  cl::Device device;
  cl::Context context;
  cl::CommandQueue queue;
};

// Without an OpenCL CPU device the host's device stays empty (device() is null) and so do
// its context and queue.
inline OpenClHost openClCpuHost() {
  OpenClHost host;
  std::vector<cl::Platform> platforms;
  cl::Platform::get(&platforms);
  for (const cl::Platform& p : platforms) {
    std::vector<cl::Device> devices;
    if (p.getDevices(CL_DEVICE_TYPE_CPU, &devices) == CL_SUCCESS && !devices.empty()) {
      host.platform = p;
      host.device = devices.front();
      host.context = cl::Context(host.device);
      host.queue = cl::CommandQueue(host.context, host.device);
      break;
    }
  }
  return host;
}

}  // namespace qv::test
