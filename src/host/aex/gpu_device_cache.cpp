// Copyright Quorvane. All rights reserved.
#include "host/aex/gpu_device_cache.h"

namespace video {

std::shared_ptr<parallelsdk::xDevice> GpuDeviceCache::setUp(std::uint32_t index, const DeviceMaker& make) {
  if (index >= kSlots) return nullptr;
  std::lock_guard lock(_mutex);
  std::shared_ptr<parallelsdk::xDevice>& slot = _slots[index];
  if (!slot) {
    // The maker runs under the non-recursive mutex, so it must not call back into the cache: that
    // would deadlock.
    std::shared_ptr<parallelsdk::xDevice> made = make();
    if (made && made->isValid()) slot = std::move(made);
  }
  return slot;
}

std::shared_ptr<parallelsdk::xDevice> GpuDeviceCache::device(std::uint32_t index) const {
  if (index >= kSlots) return nullptr;
  std::lock_guard lock(_mutex);
  return _slots[index];
}

void GpuDeviceCache::clear() {
  std::lock_guard lock(_mutex);
  // A device whose last reference sits here is destroyed while the mutex is held, so its
  // destructor must not use the cache either.
  for (std::shared_ptr<parallelsdk::xDevice>& slot : _slots) slot.reset();
}

GpuDeviceCache& gpuDeviceCache() {
  static GpuDeviceCache cache;
  return cache;
}

}  // namespace video
