// Copyright Quorvane. All rights reserved.
// The CUDA device: one CUDA device ordinal and context, on the process-wide driver
// binding (cuda_module.h).
//
// A host that renders on CUDA hands over its own context and device ordinal; the device
// then works in that context and the driver counts as initialised by the host. Without
// them the device initialises the driver itself and retains the primary context of
// device 0, which it releases when destroyed. Initialisation reads the device's compute
// capability, name and driver version and makes sure its context has the PTX module
// loaded; a device whose set-up failed stays invalid for good, keeping the driver's
// result. Every operation makes the device's context current on the calling thread and
// leaves it current; no context is pushed or popped. The device holds no lock: devices
// may be used from several threads, and the driver serialises the launches of one
// context on its default stream. Failures are false or null; nothing is logged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "compute/cuda/cuda_driver_api.h"
#include "compute/device.h"

namespace parallelsdk {

class xCUDABuffer;
struct xCUDADriver;

class xCUDADevice final : public xDevice {
 public:
  // Ordinal values other than a device number.
  static constexpr std::int32_t kNoOrdinal = -1;
  static constexpr std::int32_t kNoDevice = -2;        // the driver reports no CUDA device
  static constexpr std::int32_t kBelowMinimum = -3;    // compute capability major too low

  // Runs init with these arguments; an empty PTX view means the binding's PTX text.
  xCUDADevice(std::int32_t ordinal, CUcontext context, std::string_view ptx);
  ~xCUDADevice() override;

  // The set-up described above; true when the device ended up with its module.
  bool init(std::int32_t ordinal, CUcontext context, std::string_view ptx);
  // True when the binding has its driver, the device has an ordinal and a context, and
  // making that context current succeeded.
  bool makeCurrent() const;

  std::int32_t ordinal() const { return _ordinal; }
  CUcontext context() const { return _context; }
  bool retained() const { return _retained; }
  std::int32_t computeMajor() const { return _major; }
  std::int32_t computeMinor() const { return _minor; }
  const std::string& name() const { return _name; }
  // v / 1000, a point, (v mod 100) / 10 of the driver's version number v.
  const std::string& driverVersion() const { return _driverVersion; }
  CUresult lastResult() const { return _lastResult; }

  bool isHostMemory() const override { return false; }
  // An ordinal, a context with its module loaded, and no failed set-up call.
  bool isValid() const override;
  std::unique_ptr<xKernel> createKernel() override;
  // A buffer over device memory the caller owns; never freed here.
  std::unique_ptr<xBuffer> wrapBuffer(void* pointer, std::uint64_t size) override;
  // Host memory cannot be wrapped on this device: reports "false" and gives nothing.
  std::unique_ptr<xBuffer> wrapHostBuffer(void* pointer, std::uint64_t size,
                                          bool flag) override;
  std::unique_ptr<xBuffer> createBuffer(std::uint64_t size) override;
  // Uploads `size` bytes from `source` when it is given.
  std::unique_ptr<xBuffer> createBuffer(const void* source, std::uint64_t size) override;
  // Device addresses are passed as pointers; false when any argument is 0.
  bool copy(void* destination, const void* source, std::uint64_t size) override;
  bool read(const void* source, void* destination, std::uint64_t size) override;
  bool write(const void* source, void* destination, std::uint64_t size) override;

 private:
  // Makes the context current when there is one, ignoring the result.
  void enterContext() const;
  // Reads compute capability, name and driver version; false at the first failure.
  bool readProperties(const xCUDADriver& driver);
  // A new owned buffer of `size` bytes in the device's context; null when that fails.
  std::unique_ptr<xCUDABuffer> allocate(std::uint64_t size);

  std::int32_t _ordinal = kNoOrdinal;
  CUcontext _context = nullptr;
  bool _retained = false;
  std::int32_t _minimumMajor = 5;
  std::int32_t _major = 0;
  std::int32_t _minor = 0;
  std::string _name;
  std::string _driverVersion;
  CUresult _lastResult = 0;
};

}  // namespace parallelsdk
