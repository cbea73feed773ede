// Copyright Quorvane. All rights reserved.
#include "compute/cuda/cuda_device.h"

#include <fmt/format.h>

#include <cstring>

#include "compute/cuda/cuda_buffer.h"
#include "compute/cuda/cuda_kernel.h"
#include "compute/cuda/cuda_module.h"
#include "base/assertion.h"

namespace parallelsdk {
namespace {

using cuda::call;
using cuda::kCudaSuccess;

// cuDeviceGetName writes at most this many bytes, its terminating zero included.
constexpr int kNameBytes = 256;

// The binding when it has its driver; null otherwise.
std::shared_ptr<xCUDAModule> driverBinding() {
  std::shared_ptr<xCUDAModule> binding = xCUDAModule::current();
  if (binding && !binding->hasDriver()) binding.reset();
  return binding;
}

// Only reinterprets the bits, because the device interface passes device addresses as void
// pointers. A host pointer given by mistake reaches the driver as a device address.
CUdeviceptr devicePointer(const void* pointer) { return reinterpret_cast<CUdeviceptr>(pointer); }

// The buffers' reference to their device; empty when no shared pointer holds the device.
std::weak_ptr<xCUDADevice> selfOf(xCUDADevice& device) {
  // The shared pointer made here is temporary and the buffer stores a weak one, so buffers do not
  // keep their device alive.
  return std::static_pointer_cast<xCUDADevice>(device.weak_from_this().lock());
}

}  // namespace

xCUDADevice::xCUDADevice(std::int32_t ordinal, CUcontext context, std::string_view ptx) {
  // The result is dropped, as a constructor cannot return it; callers learn the outcome from
  // isValid.
  init(ordinal, context, ptx);
}

xCUDADevice::~xCUDADevice() {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  // Balances the one retain in init. A context handed over by the host leaves _retained false and
  // is not released.
  if (_retained && binding) call(binding->driver().cuDevicePrimaryCtxRelease, _ordinal);
  _context = nullptr;
}

bool xCUDADevice::readProperties(const xCUDADriver& d) {
  char name[kNameBytes] = {};
  int version = 0;
  // Each query runs only if the one before it succeeded, so result ends up holding the first
  // failure. The name and driver version are stored only after all four succeed.
  CUresult result = call(d.cuDeviceGetAttribute, &_major,
                         cuda::kAttributeComputeCapabilityMajor, _ordinal);
  if (result == kCudaSuccess) {
    result = call(d.cuDeviceGetAttribute, &_minor, cuda::kAttributeComputeCapabilityMinor,
                  _ordinal);
  }
  if (result == kCudaSuccess) result = call(d.cuDeviceGetName, name, kNameBytes, _ordinal);
  if (result == kCudaSuccess) result = call(d.cuDriverGetVersion, &version);
  if (result != kCudaSuccess) {
    _lastResult = result;
    return false;
  }
  _name.assign(name, strnlen(name, kNameBytes));
  // For example, 12040 gives 12040 / 1000 = 12 and (12040 % 100) / 10 = 4, so "12.4".
  _driverVersion = fmt::format("{}.{}", version / 1000, (version % 100) / 10);
  return true;
}

bool xCUDADevice::init(std::int32_t ordinal, CUcontext context, std::string_view ptx) {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding) return false;
  const xCUDADriver& d = binding->driver();
  // Either an ordinal or a context is enough to count as the host's; only when both are absent
  // does the device call cuInit itself.
  if (ordinal != kNoOrdinal || context != nullptr) {
    // The host's context: the host has initialised the driver.
    _ordinal = ordinal;
    _context = context;
  } else {
    int count = 0;
    CUresult result = call(d.cuInit, 0u);
    if (result == kCudaSuccess) result = call(d.cuDeviceGetCount, &count);
    if (result != kCudaSuccess) {
      _lastResult = result;
      return false;
    }
    // Finding no device is not a driver error, so _lastResult stays at success and the negative
    // ordinal alone marks the device invalid.
    if (count < 1) {
      _ordinal = kNoDevice;
      return false;
    }
    _ordinal = 0;
  }
  if (!readProperties(d)) return false;
  // Overwrites the device number: a major of 3 is below 5, so the ordinal becomes -3 and the next
  // check ends set-up before a context is retained.
  if (_major < _minimumMajor) _ordinal = kBelowMinimum;

  const std::string_view text = ptx.empty() ? std::string_view(binding->ptx()) : ptx;
  // Without any PTX text, set-up stops here and returns true for a usable ordinal, having loaded
  // no module and retained no context.
  if (_ordinal < 0 || text.empty()) return _ordinal >= 0;
  // The binding keeps modules by context, so devices sharing a context share its module. In that
  // case the text passed in is not loaded.
  if (_context != nullptr && binding->module(_context) != nullptr) {
    call(d.cuCtxSetCurrent, _context);
    return true;
  }
  // Also reached when the host gave an ordinal but no context: ordinal 1 with a null context
  // retains the primary context of device 1.
  if (_context == nullptr) {
    CUcontext primary = nullptr;
    if (call(d.cuDevicePrimaryCtxRetain, &primary, _ordinal) == kCudaSuccess) {
      _context = primary;
      // Set only after a successful retain, since the destructor releases whenever it is true.
      _retained = true;
    }
  }
  unsigned int apiVersion = 0;
  call(d.cuCtxGetApiVersion, _context, &apiVersion);
  if (_context == nullptr || call(d.cuCtxSetCurrent, _context) != kCudaSuccess) return false;
  // The context had to be made current first, because the driver loads a module into the calling
  // thread's current context.
  const CUresult loaded = binding->loadModule(_context, text);
  if (loaded != kCudaSuccess) {
    _lastResult = loaded;
    return false;
  }
  return true;
}

bool xCUDADevice::makeCurrent() const {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding || _ordinal < 0 || _context == nullptr) return false;
  // The current context belongs to the calling thread, so this must run on the same thread as the
  // driver calls that depend on it.
  return call(binding->driver().cuCtxSetCurrent, _context) == kCudaSuccess;
}

void xCUDADevice::enterContext() const {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (binding && _ordinal >= 0 && _context != nullptr) {
    // Callers judge success by the driver call they make next, so a failure here is not reported
    // separately.
    call(binding->driver().cuCtxSetCurrent, _context);
  }
}

bool xCUDADevice::isValid() const {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  // _lastResult is written only during set-up, so a failed allocation or copy later on does not
  // make the device invalid.
  return binding && _ordinal >= 0 && _context != nullptr &&
         binding->module(_context) != nullptr && _lastResult == kCudaSuccess;
}

std::unique_ptr<xKernel> xCUDADevice::createKernel() {
  return std::make_unique<xCUDAKernel>(weak_from_this());
}

std::unique_ptr<xBuffer> xCUDADevice::wrapBuffer(void* pointer, std::uint64_t size) {
  // The final false marks the buffer as not owned, which makes its destructor skip the free.
  return std::make_unique<xCUDABuffer>(selfOf(*this), devicePointer(pointer), size, false);
}

std::unique_ptr<xBuffer> xCUDADevice::wrapHostBuffer(void* /*pointer*/, std::uint64_t /*size*/,
                                                     bool /*flag*/) {
  QV_ASSERT_AT(false, "false", cuda::kCudaSource, 226);
  return {};
}

std::unique_ptr<xCUDABuffer> xCUDADevice::allocate(std::uint64_t size) {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding) return {};
  enterContext();
  CUdeviceptr pointer = 0;
  // The driver refuses a size of 0, so an empty request gives null rather than an empty buffer.
  if (call(binding->driver().cuMemAlloc, &pointer, static_cast<std::size_t>(size)) !=
      kCudaSuccess) {
    return {};
  }
  return std::make_unique<xCUDABuffer>(selfOf(*this), pointer, size, true);
}

std::unique_ptr<xBuffer> xCUDADevice::createBuffer(std::uint64_t size) { return allocate(size); }

std::unique_ptr<xBuffer> xCUDADevice::createBuffer(const void* source, std::uint64_t size) {
  std::unique_ptr<xCUDABuffer> buffer = allocate(size);
  // Without a source the new memory is returned as allocated, with undefined contents; call zero
  // on it if the bytes matter.
  if (!buffer || source == nullptr) return buffer;
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  // allocate has already made the context current on this thread, so the upload does not enter it
  // again.
  if (!binding || call(binding->driver().cuMemcpyHtoD, buffer->devicePointer(), source,
                       static_cast<std::size_t>(size)) != kCudaSuccess) {
    return {};  // the buffer's destructor frees the allocation
  }
  return buffer;
}

bool xCUDADevice::copy(void* destination, const void* source, std::uint64_t size) {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  // A size of 0 counts as failure, not as a copy with nothing to do, so callers with possibly
  // empty ranges must test for that first.
  if (!binding || destination == nullptr || source == nullptr || size == 0) return false;
  enterContext();
  return call(binding->driver().cuMemcpyDtoD, devicePointer(destination), devicePointer(source),
              static_cast<std::size_t>(size)) == kCudaSuccess;
}

bool xCUDADevice::read(const void* source, void* destination, std::uint64_t size) {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding || destination == nullptr || source == nullptr || size == 0) return false;
  enterContext();
  // Only the source is a device address here; the destination is host memory with room for size
  // bytes.
  return call(binding->driver().cuMemcpyDtoH, destination, devicePointer(source),
              static_cast<std::size_t>(size)) == kCudaSuccess;
}

// Takes the source first, as read does, whereas copy takes the destination first. Two non-const
// void pointers passed in the wrong order still compile, so check the order at each call.
bool xCUDADevice::write(const void* source, void* destination, std::uint64_t size) {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding || destination == nullptr || source == nullptr || size == 0) return false;
  enterContext();
  return call(binding->driver().cuMemcpyHtoD, devicePointer(destination), source,
              static_cast<std::size_t>(size)) == kCudaSuccess;
}

}  // namespace parallelsdk
