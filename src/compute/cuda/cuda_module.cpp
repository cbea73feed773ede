// Copyright Quorvane. All rights reserved.
#include "compute/cuda/cuda_module.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>

#include "util/resources.h"

namespace parallelsdk {
namespace {

// The PTX resource of every plug-in.
constexpr std::int32_t kPtxResourceId = 136;
// The type is a wide string because resources are looked up by this type together with the numeric
// id above.
constexpr const wchar_t* kPtxResourceType = L"DIALOGEXT";

// Written only by acquire and release, which run while no effect instance exists; read
// by every CUDA operation.
std::atomic<std::shared_ptr<xCUDAModule>> gBinding;

#ifdef QV_CUDA_DRIVER_OVERRIDE
// The tests' build of the binding: the environment may name another driver library.
const char* driverLibraryName() {
  // An empty value counts as unset, so exporting the variable as "" still loads kDriverLibrary.
  // The null test has to come before the dereference.
  const char* named = std::getenv(xCUDAModule::kDriverVariable);
  return named != nullptr && *named != '\0' ? named : xCUDAModule::kDriverLibrary;
}
#else
// The plug-ins' build: the environment of a host process must not choose a library to load
// into it.
const char* driverLibraryName() { return xCUDAModule::kDriverLibrary; }
#endif

// Entry is deduced from the struct member, so each address takes that member's function type. A
// name the library lacks leaves null, which cuda::call answers with kMissingEntry instead of
// jumping to it.
template <class Entry>
void bind(void* library, const char* name, Entry& entry) {
  entry = reinterpret_cast<Entry>(dlsym(library, name));
}

// The _v2 suffixes are spelled out because the CUDA header maps the plain names to them by macro,
// and a dlsym lookup by string does not pass through that mapping.
xCUDADriver bindDriver(void* library) {
  xCUDADriver d;
  bind(library, "cuInit", d.cuInit);
  bind(library, "cuDeviceGetCount", d.cuDeviceGetCount);
  bind(library, "cuCtxGetDevice", d.cuCtxGetDevice);
  bind(library, "cuDeviceGetAttribute", d.cuDeviceGetAttribute);
  bind(library, "cuDeviceGetName", d.cuDeviceGetName);
  bind(library, "cuDriverGetVersion", d.cuDriverGetVersion);
  bind(library, "cuDevicePrimaryCtxRetain", d.cuDevicePrimaryCtxRetain);
  bind(library, "cuCtxGetApiVersion", d.cuCtxGetApiVersion);
  bind(library, "cuCtxSetCurrent", d.cuCtxSetCurrent);
  bind(library, "cuCtxGetCurrent", d.cuCtxGetCurrent);
  bind(library, "cuModuleLoadDataEx", d.cuModuleLoadDataEx);
  bind(library, "cuGetErrorString", d.cuGetErrorString);
  bind(library, "cuModuleUnload", d.cuModuleUnload);
  bind(library, "cuDevicePrimaryCtxRelease_v2", d.cuDevicePrimaryCtxRelease);
  bind(library, "cuMemAlloc_v2", d.cuMemAlloc);
  bind(library, "cuMemFree_v2", d.cuMemFree);
  bind(library, "cuMemcpyHtoD_v2", d.cuMemcpyHtoD);
  bind(library, "cuMemcpyDtoH_v2", d.cuMemcpyDtoH);
  bind(library, "cuMemcpyDtoD_v2", d.cuMemcpyDtoD);
  bind(library, "cuMemsetD8_v2", d.cuMemsetD8);
  bind(library, "cuModuleGetFunction", d.cuModuleGetFunction);
  bind(library, "cuLaunchKernel", d.cuLaunchKernel);
  bind(library, "cuCtxSynchronize", d.cuCtxSynchronize);
  return d;
}

}  // namespace

// Leaves _library and _driver either both set or both empty, which the destructor relies on. The
// PTX is read only once the library is open, so ptx() stays empty without a driver.
xCUDAModule::xCUDAModule() {
  _library = dlopen(driverLibraryName(), RTLD_NOW | RTLD_LOCAL);
  if (_library == nullptr) return;
  _driver = bindDriver(_library);
  const qv::util::Bytes text =
      qv::util::LoadModuleResource({kPtxResourceId, "", kPtxResourceType});
  _ptx.assign(text.begin(), text.end());
}

// Order matters: unloading modules needs the entry points, and those point into the library, so
// they are dropped before dlclose unmaps it.
xCUDAModule::~xCUDAModule() {
  if (_library == nullptr) return;
  unloadModules();
  _driver.reset();
  dlclose(_library);
}

// Each module goes in its own context; the calling thread keeps the context it had.
void xCUDAModule::unloadModules() {
  const std::lock_guard lock(_modulesMutex);
  if (_modules.empty()) return;
  const xCUDADriver& d = *_driver;
  CUcontext previous = nullptr;
  // Remembered before the loop changes the current context; it is put back only if this read
  // succeeded.
  const bool hadCurrent = cuda::call(d.cuCtxGetCurrent, &previous) == cuda::kCudaSuccess;
  for (const auto& [context, module] : _modules) {
    cuda::call(d.cuCtxSetCurrent, context);
    cuda::call(d.cuModuleUnload, module);
  }
  _modules.clear();
  if (hadCurrent) cuda::call(d.cuCtxSetCurrent, previous);
}

// A binding whose library failed to open is stored too, so later calls return false without trying
// dlopen again until release clears it.
bool xCUDAModule::acquire() {
  std::shared_ptr<xCUDAModule> binding = gBinding.load();
  if (!binding) {
    binding = std::shared_ptr<xCUDAModule>(new xCUDAModule());
    gBinding.store(binding);
  }
  return binding->hasDriver();
}

// Callers still holding a pointer from current() keep the library open; the destructor then runs
// on the thread that drops the last one.
void xCUDAModule::release() { gBinding.store(nullptr); }

std::shared_ptr<xCUDAModule> xCUDAModule::current() { return gBinding.load(); }

// The lock covers only the lookup. The handle stays valid afterwards while the caller holds the
// binding, since modules are unloaded only in its destructor.
CUmodule xCUDAModule::module(CUcontext context) const {
  const std::lock_guard lock(_modulesMutex);
  const auto found = _modules.find(context);
  return found == _modules.end() ? nullptr : found->second;
}

// The lock is held across the driver's load, so two threads making devices on one context cannot
// both load: the second waits, finds the entry and returns success. A failed load records nothing,
// so a later call tries again.
CUresult xCUDAModule::loadModule(CUcontext context, std::string_view ptx) {
  if (!hasDriver()) return cuda::kMissingEntry;
  const std::lock_guard lock(_modulesMutex);
  if (_modules.count(context) > 0) return cuda::kCudaSuccess;
  // The driver reads the text up to its terminating zero.
  const std::string text(ptx);
  CUmodule module = nullptr;
  const CUresult result =
      cuda::call(_driver->cuModuleLoadDataEx, &module, static_cast<const void*>(text.c_str()),
                 0u, static_cast<CUjit_option*>(nullptr), static_cast<void**>(nullptr));
  if (result == cuda::kCudaSuccess) _modules.emplace(context, module);
  return result;
}

// The local shared pointer keeps the driver library open for the length of the call, even if
// release runs meanwhile.
CUresult cudaCurrentContext(CUcontext* context) {
  const std::shared_ptr<xCUDAModule> binding = xCUDAModule::current();
  if (!binding || !binding->hasDriver()) return cuda::kCudaSuccess;
  return cuda::call(binding->driver().cuCtxGetCurrent, context);
}

// A driver that lacks the entry gives kMissingEntry, whereas no driver at all gives 0 with the
// ordinal unwritten.
CUresult cudaCurrentContextDevice(CUdevice* device) {
  const std::shared_ptr<xCUDAModule> binding = xCUDAModule::current();
  if (!binding || !binding->hasDriver()) return cuda::kCudaSuccess;
  return cuda::call(binding->driver().cuCtxGetDevice, device);
}

}  // namespace parallelsdk
