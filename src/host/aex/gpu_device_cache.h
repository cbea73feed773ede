// Copyright Quorvane. All rights reserved.
// Premiere's GPU devices as the GPU filter uses them: one device per GPU device index of
// the host, made by the first filter instance set up on that index and shared by every
// later instance and render there until the module shuts down.
//
// Threads: instances may be set up on several host threads at once while other instances
// render, so every operation holds the cache's mutex; a set-up keeps it while it makes the
// device, so concurrent set-ups of one slot make one device. Renders copy a slot's shared
// pointer under the mutex and work on the copy: a device emptied from its slot lives on
// until the last render that holds it lets go.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "compute/device.h"

namespace video {

class GpuDeviceCache {
 public:
  // Premiere's device indices 0 to 11.
  static constexpr std::uint32_t kSlots = 12;

  using DeviceMaker = std::function<std::shared_ptr<parallelsdk::xDevice>()>;

  // The device of slot `index`. An empty slot first gets the device `make` returns, kept
  // only when it reports itself valid, so a device that could not be set up is tried
  // again by the next instance. Null for an index of kSlots or more and while the slot
  // stays empty.
  std::shared_ptr<parallelsdk::xDevice> setUp(std::uint32_t index, const DeviceMaker& make);

  // A copy of slot `index`'s pointer; null when the slot is empty or does not exist.
  std::shared_ptr<parallelsdk::xDevice> device(std::uint32_t index) const;

  // Empties every slot.
  void clear();

 private:
  mutable std::mutex _mutex;
  std::array<std::shared_ptr<parallelsdk::xDevice>, kSlots> _slots;
};

// The process's one cache.
GpuDeviceCache& gpuDeviceCache();

}  // namespace video
