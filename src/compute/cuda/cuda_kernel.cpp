// Copyright Quorvane. All rights reserved.
#include "compute/cuda/cuda_kernel.h"

#include <cstring>
#include <vector>

#include "compute/cuda/cuda_buffer.h"
#include "compute/cuda/cuda_device.h"
#include "compute/cuda/cuda_module.h"
#include "compute/image.h"
#include "compute/registry.h"
#include "base/assertion.h"

namespace parallelsdk {
namespace {

using cuda::kCudaSuccess;

// One warp per block.
constexpr unsigned int kBlockThreads = 32;

// The parameters of one launch, each a separately held copy, and the pointers to them
// that cuLaunchKernel reads.
class LaunchParams {
 public:
  template <class Record>
  void add(const Record& record) {
    add(&record, sizeof(Record));
  }
  void add(const void* bytes, std::size_t size) {
    _copies.emplace_back(static_cast<const std::uint8_t*>(bytes),
                         static_cast<const std::uint8_t*>(bytes) + size);
  }
  void** pointers() {
    _pointers.clear();
    for (std::vector<std::uint8_t>& copy : _copies) _pointers.push_back(copy.data());
    return _pointers.data();
  }

 private:
  std::vector<std::vector<std::uint8_t>> _copies;
  std::vector<void*> _pointers;
};

// The device pointer of a storage buffer; false when the storage is not a CUDA buffer.
bool devicePointerOf(const xBuffer* storage, CUdeviceptr& pointer) {
  const auto* buffer = dynamic_cast<const xCUDABuffer*>(storage);
  if (buffer == nullptr) return false;
  pointer = buffer->devicePointer();
  return true;
}

// The image record; false when the call cannot run: the image is gone or its storage is
// not device memory (both reported), or it has rows but no storage.
bool addImage(const xImageArg& arg, LaunchParams& params) {
  const std::shared_ptr<xImage> image = arg.image.lock();
  if (!QV_ASSERT_AT(image != nullptr, "image", cuda::kCudaSource, 594)) return false;
  TImageInfo info;
  if (image->storage() &&
      !QV_ASSERT_AT(devicePointerOf(image->storage().get(), info.data), "image",
                    cuda::kCudaSource, 594)) {
    return false;
  }
  if (info.data == 0 && arg.desc.height > 0) return false;
  info.allocatedRows = image->allocatedRows();
  info.desc = arg.desc;
  params.add(info);
  return true;
}

bool addBuffer(const std::weak_ptr<xBuffer>& weak, LaunchParams& params) {
  const std::shared_ptr<xBuffer> buffer = weak.lock();
  if (!QV_ASSERT_AT(buffer != nullptr, "buffer", cuda::kCudaSource, 576)) return false;
  TBufferInfo info;
  if (!QV_ASSERT_AT(devicePointerOf(buffer.get(), info.data), "buffer", cuda::kCudaSource,
                    576)) {
    return false;
  }
  info.size = static_cast<std::int32_t>(buffer->size());
  params.add(info);
  return true;
}

bool addParam(const xKernelArg& arg, LaunchParams& params) {
  switch (arg.value.index()) {
    case kArgBuffer:
      return addBuffer(std::get<kArgBuffer>(arg.value), params);
    case kArgImage:
      return addImage(std::get<kArgImage>(arg.value), params);
    case kArgBytes: {
      const std::vector<std::uint8_t>& block = std::get<kArgBytes>(arg.value);
      if (!block.empty()) params.add(block.data(), block.size());
      return true;
    }
    case kArgInt32:
      params.add(std::get<kArgInt32>(arg.value));
      return true;
    case kArgFloat:
      params.add(std::get<kArgFloat>(arg.value));
      return true;
    default:
      return true;
  }
}

// The parameter an argument hands its entry: its kind as the body reads it and its size
// in the launch. An argument without a value matches no parameter.
xBodyParam paramOf(const xKernelArg& arg) {
  const bool input = arg.input != 0;
  switch (arg.value.index()) {
    case kArgBuffer:
      return input ? kInBuffer : kOutBuffer;
    case kArgImage:
      return input ? kInImage : kOutImage;
    case kArgBytes:
      return xBodyParam{kParamBytes,
                        static_cast<std::uint32_t>(std::get<kArgBytes>(arg.value).size())};
    case kArgInt32:
      return xBodyParam{kParamInt32, sizeof(std::int32_t)};
    case kArgFloat:
      return xBodyParam{kParamFloat, sizeof(float)};
    default:
      return xBodyParam{~0u, 0};
  }
}

// True when the call's arguments are the parameters its entry takes, one for one in kind
// and size. The entry copies exactly the bytes its signature names from each parameter,
// so a short settings block would be read past its end on the device; an entry without a
// known signature cannot be checked.
bool matchesEntry(const xKernelCall& queued) {
  const xBodySignature* signature = registeredSignature(queued.internalName);
  if (signature == nullptr || signature->count != queued.args.size()) return false;
  for (std::uint32_t k = 0; k < signature->count; ++k) {
    const xBodyParam expected = signature->params[k];
    const xBodyParam given = paramOf(queued.args[k]);
    if (given.tag != expected.tag || given.bytes != expected.bytes) return false;
  }
  return true;
}

// The device's context's module, with that context made current; null when the device
// is gone, is no CUDA device, or its context has no module.
CUmodule enterModule(const xCUDAModule& binding, const std::weak_ptr<xDevice>& weak,
                     bool requireCurrent) {
  const auto device = std::dynamic_pointer_cast<xCUDADevice>(weak.lock());
  if (!device) return nullptr;
  const CUmodule module = binding.module(device->context());
  if (module == nullptr) return nullptr;
  if (!device->makeCurrent() && requireCurrent) return nullptr;
  return module;
}

std::shared_ptr<xCUDAModule> driverBinding() {
  std::shared_ptr<xCUDAModule> binding = xCUDAModule::current();
  if (binding && !binding->hasDriver()) binding.reset();
  return binding;
}

}  // namespace

bool xCUDAKernel::verify(std::string_view internalName) const {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding || internalName.empty()) return false;
  const CUmodule module = enterModule(*binding, device(), false);
  if (module == nullptr) return false;
  CUfunction function = nullptr;
  const std::string name(internalName);
  return cuda::call(binding->driver().cuModuleGetFunction, &function, module, name.c_str()) ==
         kCudaSuccess;
}

bool xCUDAKernel::launch(const xKernelCall& queued) const {
  if (!QV_ASSERT(matchesEntry(queued), "arguments do not match the entry")) return false;
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding) return false;
  const xCUDADriver& d = binding->driver();
  const CUmodule module = enterModule(*binding, device(), true);
  if (module == nullptr) return false;
  CUfunction function = nullptr;
  if (cuda::call(d.cuModuleGetFunction, &function, module, queued.internalName.c_str()) !=
      kCudaSuccess) {
    return false;
  }
  LaunchParams params;
  for (const xKernelArg& arg : queued.args) {
    if (!addParam(arg, params)) return false;
  }
  const auto rows = static_cast<std::uint32_t>(queued.rows);
  const auto columns = static_cast<std::uint32_t>(queued.columns);
  params.add(rows);
  params.add(columns);
  const std::uint32_t threads = rows * columns;
  const unsigned int blocks = (threads + (kBlockThreads - 1)) / kBlockThreads;
  return cuda::call(d.cuLaunchKernel, function, blocks, 1u, 1u, kBlockThreads, 1u, 1u, 0u,
                    static_cast<CUstream>(nullptr), params.pointers(),
                    static_cast<void**>(nullptr)) == kCudaSuccess;
}

bool xCUDAKernel::execute() {
  const std::shared_ptr<xCUDAModule> binding = driverBinding();
  if (!binding) return false;
  bool complete = !takeRefusal();
  for (const auto& [index, queued] : takeCalls()) {
    if (queued.rows <= 0 || queued.columns <= 0) continue;
    if (!launch(queued)) complete = false;
  }
  const bool synchronised = cuda::call(binding->driver().cuCtxSynchronize) == kCudaSuccess;
  return complete && synchronised;
}

}  // namespace parallelsdk
