// Copyright Quorvane. All rights reserved.
// The CUDA devices of one effect instance: one device per GPU and CUDA context of the host,
// made on the first render there and reused by every later one. A host that moves to a new
// context gets a new device (memory and modules of one context are not another's), and
// the device comes with the key under which the instance pools its processing contexts,
// so that contexts made for one CUDA context never serve another.
//
// Threads: `getDevice` holds the provider's mutex for its whole run, including the making
// of a new device.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "compute/device.h"

// A new CUDA device (compute/cuda/cuda_device.h) for the host's device ordinal and current
// CUDA context, loading the driver binding's PTX module into that context; never null. It
// reports itself invalid when the set-up failed, and always without a driver binding.
std::shared_ptr<parallelsdk::xDevice> makeCudaDevice(std::int32_t ordinal, void* context);

class DeviceProvider {
 public:
  using DeviceMaker =
      std::function<std::shared_ptr<parallelsdk::xDevice>(std::int32_t ordinal, void* context)>;

  // A device and the pool key of its processing contexts (pluginroot::cudaPoolKey).
  struct Provided {
    std::shared_ptr<parallelsdk::xDevice> device;
    std::uint64_t poolKey = 0;
  };

  explicit DeviceProvider(DeviceMaker make = makeCudaDevice);

  // The cached device of `ordinal` and `context`; otherwise a new one, kept only when it
  // reports itself valid and returned either way (null when none could be made). The key
  // numbers the contexts of one ordinal in the order their first valid device was kept.
  Provided getDevice(std::int32_t ordinal, void* context);

 private:
  std::mutex _mutex;
  std::map<std::pair<std::int32_t, void*>, Provided> _devices;
  DeviceMaker _make;
};
