// Copyright Quorvane. All rights reserved.
// The CUDA driver binding: the driver library loaded at run time, its entry points, the
// plug-in's PTX text and the modules loaded from it.
//
// The plug-ins never link the driver, so they load on machines without one. One binding
// exists per process, held by a process-wide shared pointer: the host adapter acquires it
// when an effect instance starts and the binding's global finish releases it, both while
// no render runs; in between everything reads it. The CUDA device, its buffers and its
// kernel queue (cuda_device.h, cuda_buffer.h, cuda_kernel.h) reach the driver only through
// it and fail quietly when it has no driver.
//
// The driver library is "libcuda.so.1", found through the normal library search. Only the
// tests' build of the binding (compiled with QV_CUDA_DRIVER_OVERRIDE) lets the environment
// variable QV_CUDA_DRIVER_LIBRARY name another library, their fake driver; the plug-ins
// ignore the variable.
// The PTX text is the module's resource "DIALOGEXT" 136, read through the resource layer
// (util/resources.h), so initModuleBase must run before the first acquire.
//
// A CUDA module belongs to the context it was loaded in, so the binding keeps one module
// per context: the first device of each context loads it (cuda_device.h), later devices
// of that context use it. The module table has its own mutex, since devices of different
// instances may be made on several render threads at once.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "compute/cuda/cuda_driver_api.h"

namespace parallelsdk {

// The driver entry points the compute layer calls, in their fixed order; each is null
// when the library does not export it, and a null entry is never called.
struct xCUDADriver {
  cuda::cuInit_t cuInit = nullptr;
  cuda::cuDeviceGetCount_t cuDeviceGetCount = nullptr;
  cuda::cuCtxGetDevice_t cuCtxGetDevice = nullptr;
  cuda::cuDeviceGetAttribute_t cuDeviceGetAttribute = nullptr;
  cuda::cuDeviceGetName_t cuDeviceGetName = nullptr;
  cuda::cuDriverGetVersion_t cuDriverGetVersion = nullptr;
  cuda::cuDevicePrimaryCtxRetain_t cuDevicePrimaryCtxRetain = nullptr;
  cuda::cuCtxGetApiVersion_t cuCtxGetApiVersion = nullptr;
  cuda::cuCtxSetCurrent_t cuCtxSetCurrent = nullptr;
  cuda::cuCtxGetCurrent_t cuCtxGetCurrent = nullptr;
  cuda::cuModuleLoadDataEx_t cuModuleLoadDataEx = nullptr;
  cuda::cuGetErrorString_t cuGetErrorString = nullptr;
  cuda::cuModuleUnload_t cuModuleUnload = nullptr;
  cuda::cuDevicePrimaryCtxRelease_t cuDevicePrimaryCtxRelease = nullptr;
  cuda::cuMemAlloc_t cuMemAlloc = nullptr;
  cuda::cuMemFree_t cuMemFree = nullptr;
  cuda::cuMemcpyHtoD_t cuMemcpyHtoD = nullptr;
  cuda::cuMemcpyDtoH_t cuMemcpyDtoH = nullptr;
  cuda::cuMemcpyDtoD_t cuMemcpyDtoD = nullptr;
  cuda::cuMemsetD8_t cuMemsetD8 = nullptr;
  cuda::cuModuleGetFunction_t cuModuleGetFunction = nullptr;
  cuda::cuLaunchKernel_t cuLaunchKernel = nullptr;
  cuda::cuCtxSynchronize_t cuCtxSynchronize = nullptr;
};

namespace cuda {

// Location text of the CUDA device's, buffers' and launcher's assertions.
inline constexpr const char* kCudaSource =
    "plugins\\filter\\PluginBase\\QvFilter2\\parallelsdk2\\cuda\\cuda";

// What a call through a missing entry point answers (the driver's "not supported").
inline constexpr CUresult kMissingEntry = 801;

// Calls the entry when the driver exports it; kMissingEntry otherwise.
template <class Entry, class... Args>
CUresult call(Entry entry, Args... args) {
  return entry != nullptr ? entry(args...) : kMissingEntry;
}

}  // namespace cuda

class xCUDAModule {
 public:
  static constexpr const char* kDriverLibrary = "libcuda.so.1";
  static constexpr const char* kDriverVariable = "QV_CUDA_DRIVER_LIBRARY";

  // Makes the binding when none exists; true when the binding now held has its driver.
  static bool acquire();
  // Drops the process-wide reference; the binding goes with its last holder.
  static void release();
  // The binding now held; null before acquire and after release.
  static std::shared_ptr<xCUDAModule> current();

  ~xCUDAModule();
  xCUDAModule(const xCUDAModule&) = delete;
  xCUDAModule& operator=(const xCUDAModule&) = delete;

  bool hasDriver() const { return _driver.has_value(); }
  // The entry points; call only when hasDriver().
  const xCUDADriver& driver() const { return *_driver; }
  // The PTX text; empty without a driver or without the resource.
  const std::string& ptx() const { return _ptx; }

  // The module loaded in `context`; null when none was loaded there.
  CUmodule module(CUcontext context) const;
  // Loads `ptx` into `context`, which the caller has made current, unless a module is
  // already loaded there; the driver's result (0 when one was already there).
  CUresult loadModule(CUcontext context, std::string_view ptx);

 private:
  xCUDAModule();
  void unloadModules();

  void* _library = nullptr;
  mutable std::mutex _modulesMutex;
  std::map<CUcontext, CUmodule> _modules;
  std::string _ptx;
  std::optional<xCUDADriver> _driver;
};

// The calling thread's current context, through the binding: the driver's result, or 0
// without writing `context` when there is no binding with a driver. Callers start from a
// null context and read a null context as no CUDA.
CUresult cudaCurrentContext(CUcontext* context);
// The device ordinal of the calling thread's current context, by the same rule.
CUresult cudaCurrentContextDevice(CUdevice* device);

}  // namespace parallelsdk
