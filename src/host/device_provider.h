// Copyright Quorvane. All rights reserved.
// The CUDA devices of one effect instance: one device per GPU, made on the first render on
// that GPU and reused by every later one.
//
// Threads: `getDevice` holds the provider's mutex for its whole run, including the making
// of a new device.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "compute/device.h"

// A new CUDA device (compute/cuda/cuda_device.h) for the host's device ordinal and current
// CUDA context, loading the driver binding's PTX module into that context; never null. It
// reports itself invalid when the set-up failed, and always without a driver binding.
std::shared_ptr<parallelsdk::xDevice> makeCudaDevice(std::int32_t ordinal, void* context);

class DeviceProvider {
 public:
  using DeviceMaker =
      std::function<std::shared_ptr<parallelsdk::xDevice>(std::int32_t ordinal, void* context)>;

  explicit DeviceProvider(DeviceMaker make = makeCudaDevice);

  // The cached device of `ordinal`, whatever context it was made for; otherwise a new one,
  // kept only when it reports itself valid and returned either way (null when none could
  // be made).
  std::shared_ptr<parallelsdk::xDevice> getDevice(std::int32_t ordinal, void* context);

 private:
  std::mutex _mutex;
  // By ordinal, sign-extended.
  std::map<std::uint64_t, std::shared_ptr<parallelsdk::xDevice>> _devices;
  DeviceMaker _make;
};
