// Copyright Quorvane. All rights reserved.
#include "host/device_provider.h"

#include <string_view>
#include <utility>

#include "compute/cuda/cuda_device.h"

std::shared_ptr<parallelsdk::xDevice> makeCudaDevice(std::int32_t ordinal, void* context) {
  // An empty PTX view stands for the binding's PTX text, this plug-in's resource.
  return std::make_shared<parallelsdk::xCUDADevice>(ordinal, static_cast<CUcontext>(context),
                                                    std::string_view());
}

DeviceProvider::DeviceProvider(DeviceMaker make) : _make(std::move(make)) {}

std::shared_ptr<parallelsdk::xDevice> DeviceProvider::getDevice(std::int32_t ordinal,
                                                                void* context) {
  // Sign-extended, so that the ordinal -1 of a thread without a device has a key of its own.
  const auto key = static_cast<std::uint64_t>(static_cast<std::int64_t>(ordinal));
  std::lock_guard lock(_mutex);
  if (const auto cached = _devices.find(key); cached != _devices.end()) return cached->second;
  std::shared_ptr<parallelsdk::xDevice> device = _make(ordinal, context);
  if (device && device->isValid()) _devices.emplace(key, device);
  return device;
}
