// Copyright Quorvane. All rights reserved.
#include "host/device_provider.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "compute/cuda/cuda_device.h"
#include "host/process_job.h"

std::shared_ptr<parallelsdk::xDevice> makeCudaDevice(std::int32_t ordinal, void* context) {
  // An empty PTX view stands for the binding's PTX text, this plug-in's resource.
  return std::make_shared<parallelsdk::xCUDADevice>(ordinal, static_cast<CUcontext>(context),
                                                    std::string_view());
}

DeviceProvider::DeviceProvider(DeviceMaker make) : _make(std::move(make)) {}

// The lookup needs both ordinal and context to match, so one GPU can have several entries. Entries
// are not removed while the provider lives.
DeviceProvider::Provided DeviceProvider::getDevice(std::int32_t ordinal, void* context) {
  std::lock_guard lock(_mutex);
  if (const auto cached = _devices.find({ordinal, context}); cached != _devices.end()) {
    return cached->second;
  }
  // Counted before the new entry is added: with two contexts kept for ordinal 0, the next one
  // there gets number 2, whatever other ordinals hold.
  const auto contextsOfOrdinal = std::count_if(_devices.begin(), _devices.end(),
                                               [&](const auto& entry) { return entry.first.first == ordinal; });
  Provided provided{_make(ordinal, context),
                    pluginroot::cudaPoolKey(ordinal, static_cast<std::uint32_t>(contextsOfOrdinal))};
  // A device that is null or invalid is not stored, so the next call for the same pair tries
  // again.
  if (provided.device && provided.device->isValid()) _devices.emplace(std::pair{ordinal, context}, provided);
  return provided;
}
