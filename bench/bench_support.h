// Copyright Quorvane. All rights reserved.
// What the benchmarks share: the UHD frame they are measured on, images laid out as the
// compute layer lays out its own, the queuing of a pass from one image into another, and
// the per-pixel counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "compute/device.h"
#include "compute/image.h"
#include "compute/kernel.h"
#include "support/kernel_harness.h"

namespace parallelsdk::bench {

inline constexpr int kWidth = 3840;
inline constexpr int kHeight = 2160;

// A top-down image of its own storage on the device, rows 16-byte aligned; not zeroed.
inline std::shared_ptr<xImage> laidOutImage(xDevice& device, int width, int height,
                                            int pixelSize, int format = 0, int planes = 1) {
  xImageDesc desc = qv::test::laidOutDesc(width, height, pixelSize, format);
  desc.planes = planes;
  return device.createImage(desc);
}

// Queues `name` reading `in` and writing `out` over rows x columns; further arguments
// follow on the call returned.
inline xKernelCall& queuePass(xKernel& kernel, std::string_view name,
                              const std::shared_ptr<xImage>& in,
                              const std::shared_ptr<xImage>& out, int rows, int columns) {
  xKernelCall& call = kernel.call(name).argImage(in, true).argImage(out, false);
  call.rows = rows;
  call.columns = columns;
  return call;
}

// Items processed and per_pixel, the time per frame pixel (width x height) of each
// iteration.
inline void countPixels(benchmark::State& state, int width, int height) {
  const double pixels = static_cast<double>(state.iterations()) * width * height;
  state.SetItemsProcessed(state.iterations() * width * height);
  state.counters["per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same for the UHD frame, kWidth x kHeight.
inline void countFramePixels(benchmark::State& state) { countPixels(state, kWidth, kHeight); }

}  // namespace parallelsdk::bench
