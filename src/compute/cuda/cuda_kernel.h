// Copyright Quorvane. All rights reserved.
// The CUDA device's kernel queue and its launcher.
//
// Each queued call is launched as the PTX entry point named by its internal key, one GPU
// thread per (row, column) of its launch: a grid of ceil(rows x columns / 32) blocks of 32
// threads on the default stream of the device's context, and one cuCtxSynchronize at the
// end of the execution. The parameters are the call's arguments in order, by value:
//
//   image     56 bytes, 8-aligned: device pointer of the storage (64 bits), allocated
//             rows (int32), the argument's ten-field xImageDesc, 4 zero bytes
//   buffer    16 bytes, 8-aligned: device pointer, size in bytes (int32), 4 zero bytes
//   int32, float  4 bytes
//   settings  the block's bytes (an empty block adds no parameter)
//
// then rows and columns as unsigned 32-bit values. The entry points read exactly this
// layout (compute/cuda/cuda_entry.h). Images and buffers must live in CUDA buffers of the
// launching device: an argument whose image or buffer is gone, or whose storage is not a
// CUDA buffer, is a programming error; it is reported and its call is not launched. So is a
// call whose arguments differ from its entry's parameters (the signature its catalogue row
// gives, compute/body_signature.h) in number, kind or a settings block's size, or whose
// entry has no signature to check against: the entry would read its parameters' bytes
// as its signature lays them out, past the end of a shorter block.
#pragma once

#include <string_view>

#include "compute/kernel.h"

namespace parallelsdk {

class xCUDAKernel final : public xKernel {
 public:
  explicit xCUDAKernel(std::weak_ptr<xDevice> device) : xKernel(std::move(device)) {}

  // True when the device's context has its module and the module has the entry point.
  bool verify(std::string_view internalName) const override;
  // Launches every queued call in order, synchronises once and empties the queue. False
  // without the driver (the calls then stay queued); otherwise false when a call was
  // refused, could not be launched or failed to launch, or the synchronisation failed. A
  // call of 0 rows or 0 columns has nothing to run and is skipped.
  bool execute() override;

 private:
  bool launch(const xKernelCall& queued) const;
};

}  // namespace parallelsdk
