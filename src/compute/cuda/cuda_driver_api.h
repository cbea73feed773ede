// Copyright Quorvane. All rights reserved.
// Our declarations of the few CUDA driver API types and entry points the compute layer
// calls, written from the driver API's public documentation.
//
// The driver library is loaded at run time (cuda_module.h), never linked, so only the
// shapes of the calls are needed here: the opaque handle types, the result code and the
// signature of each entry point as a function-pointer type. Every entry point returns a
// CUresult, 0 meaning success.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

using CUresult = int;
using CUdevice = int;
using CUdeviceptr = std::uint64_t;  // a device address, 64 bits wide on 64-bit hosts
using CUcontext = struct CUctx_st*;
using CUmodule = struct CUmod_st*;
using CUfunction = struct CUfunc_st*;
using CUstream = struct CUstream_st*;
using CUdevice_attribute = int;
using CUjit_option = int;

}  // extern "C"

namespace parallelsdk::cuda {

inline constexpr CUresult kCudaSuccess = 0;
// Device attributes: compute capability major and minor.
inline constexpr CUdevice_attribute kAttributeComputeCapabilityMajor = 75;
inline constexpr CUdevice_attribute kAttributeComputeCapabilityMinor = 76;

using cuInit_t = CUresult (*)(unsigned int flags);
using cuDeviceGetCount_t = CUresult (*)(int* count);
using cuCtxGetDevice_t = CUresult (*)(CUdevice* device);
using cuDeviceGetAttribute_t = CUresult (*)(int* value, CUdevice_attribute attribute,
                                            CUdevice device);
using cuDeviceGetName_t = CUresult (*)(char* name, int length, CUdevice device);
using cuDriverGetVersion_t = CUresult (*)(int* version);
using cuDevicePrimaryCtxRetain_t = CUresult (*)(CUcontext* context, CUdevice device);
using cuCtxGetApiVersion_t = CUresult (*)(CUcontext context, unsigned int* version);
using cuCtxSetCurrent_t = CUresult (*)(CUcontext context);
using cuCtxGetCurrent_t = CUresult (*)(CUcontext* context);
using cuModuleLoadDataEx_t = CUresult (*)(CUmodule* module, const void* image,
                                          unsigned int optionCount, CUjit_option* options,
                                          void** optionValues);
using cuGetErrorString_t = CUresult (*)(CUresult error, const char** text);
using cuModuleUnload_t = CUresult (*)(CUmodule module);
using cuDevicePrimaryCtxRelease_t = CUresult (*)(CUdevice device);
using cuMemAlloc_t = CUresult (*)(CUdeviceptr* pointer, std::size_t bytes);
using cuMemFree_t = CUresult (*)(CUdeviceptr pointer);
using cuMemcpyHtoD_t = CUresult (*)(CUdeviceptr destination, const void* source,
                                    std::size_t bytes);
using cuMemcpyDtoH_t = CUresult (*)(void* destination, CUdeviceptr source, std::size_t bytes);
using cuMemcpyDtoD_t = CUresult (*)(CUdeviceptr destination, CUdeviceptr source,
                                    std::size_t bytes);
using cuMemsetD8_t = CUresult (*)(CUdeviceptr destination, unsigned char value,
                                  std::size_t count);
using cuModuleGetFunction_t = CUresult (*)(CUfunction* function, CUmodule module,
                                           const char* name);
using cuLaunchKernel_t = CUresult (*)(CUfunction function, unsigned int gridX,
                                      unsigned int gridY, unsigned int gridZ,
                                      unsigned int blockX, unsigned int blockY,
                                      unsigned int blockZ, unsigned int sharedMemoryBytes,
                                      CUstream stream, void** parameters, void** extra);
using cuCtxSynchronize_t = CUresult (*)();

}  // namespace parallelsdk::cuda
