// Copyright Quorvane. All rights reserved.
// The CUDA entry points of a build's PTX module: how one GPU thread turns the launcher's
// by-value parameters into a call of the same CPU body the catalogue row names.
//
// Each catalogue row "func_N" becomes one entry, generated from the row's signature
// (compute/body_signature.h) by the build's entry writer (tools/cuda_entries):
//
//   extern "C" __global__ void func_N(<one record per parameter>, unsigned rows,
//                                     unsigned columns)
//
// with 56-byte TImageInfo records for images, 16-byte TBufferInfo records for buffers and
// the block's own bytes (4-byte aligned) for settings, in the body's reading order, as the
// launcher passes them (compute/cuda/cuda_kernel.h). The entry points its records at those
// parameters, tagged as the signature says, and calls the body once for the span of its
// thread. Thread t of block b has index 32 b + t over a launch of rows x columns.
#pragma once

#include <cstdint>

#include "compute/body_signature.h"
#include "compute/host_device.h"
#include "compute/kernel_param.h"

namespace parallelsdk::cuda {

// The span that thread `index` of a launch of rows x columns hands a body of that span
// use; false when the thread has nothing to do. With index i, row = i / columns and
// column = i - row x columns:
//   perPixel    {row, column, column + 1}
//   perElement  {0, m, m + 1} with m = row x columns + column: an element body handles
//               element row x end column + c for the columns c of its span, so this span
//               is element m alone
//   perRow      {row, 0, columns} for the thread of column 0 only, as the CPU row loop
//               calls the body; the other threads of the row do nothing
QV_HD bool entrySpan(xSpanUse use, std::uint32_t index, std::uint32_t rows,
                     std::uint32_t columns, xRowSpan& span) {
  if (columns == 0) return false;
  const std::uint32_t row = index / columns;
  if (row >= rows) return false;
  const std::uint32_t column = index - row * columns;
  switch (use) {
    case xSpanUse::perPixel:
      span = xRowSpan{static_cast<std::int32_t>(row), static_cast<std::int32_t>(column),
                      static_cast<std::int32_t>(column + 1)};
      return true;
    case xSpanUse::perElement:
      span = xRowSpan{0, static_cast<std::int32_t>(index), static_cast<std::int32_t>(index + 1)};
      return true;
    case xSpanUse::perRow:
      if (column != 0) return false;
      span = xRowSpan{static_cast<std::int32_t>(row), 0, static_cast<std::int32_t>(columns)};
      return true;
  }
  return false;
}

#if defined(__CUDACC__)
// A settings block as an entry parameter: its bytes, 4-byte aligned like the launcher's.
template <std::uint32_t Bytes>
struct xBlockParam {
  alignas(4) std::uint8_t bytes[Bytes];
};

template <xKernelBody Body, xSpanUse Use>
__device__ void runEntry(const xKernelParam* params, std::uint32_t count, std::uint32_t rows,
                         std::uint32_t columns) {
  xRowSpan span;
  if (!entrySpan(Use, blockIdx.x * blockDim.x + threadIdx.x, rows, columns, span)) return;
  Body(xParamRange{params, params + count}, span);
}
#endif

}  // namespace parallelsdk::cuda
