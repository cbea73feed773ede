// Copyright Quorvane. All rights reserved.
// A device over the OpenCL objects a host renders with, as both hosts hand them over:
// untyped platform, device, context and command queue handles, which stay the host's.
#pragma once

#include <memory>

#include "compute/opencl/cl_device.h"

namespace video {

inline std::shared_ptr<parallelsdk::xDevice> makeHostOpenClDevice(void* platform, void* device, void* context,
                                                                  void* queue) {
  return std::make_shared<parallelsdk::xCLDevice>(static_cast<cl_platform_id>(platform),
                                                  static_cast<cl_device_id>(device), static_cast<cl_context>(context),
                                                  static_cast<cl_command_queue>(queue));
}

}  // namespace video
