// Copyright Quorvane. All rights reserved.
// Host-format conversion into YCC and pyramid builds on a UHD frame, on the CPU device
// with all cores (mode 0), as the CPU fallback path runs them, and on the calling thread
// alone (mode 1), where the time is the kernels' CPU time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "bench_support.h"
#include "compute/cpu_device.h"
#include "compute/cpu_kernel.h"
#include "compute/image.h"
#include "compute/pyramid.h"
#include "kernels/kernel_names.h"

namespace parallelsdk {
namespace {

using bench::countFramePixels;
using bench::kHeight;
using bench::kWidth;
using bench::laidOutImage;
using bench::queuePass;

struct Frame {
  std::shared_ptr<xCPUDevice> device;
  std::shared_ptr<xImage> source;
  std::shared_ptr<xImage> ycc;

  Frame(const benchmark::State& state, int sourcePixelSize)
      : device(std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(0)))) {
    source = laidOutImage(*device, kWidth, kHeight, sourcePixelSize, kFormatRGBA);
    ycc = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
    source->zero();
  }
};

void convert(benchmark::State& state, int pixelSize, std::string_view name) {
  Frame frame(state, pixelSize);
  auto kernel = frame.device->createKernel();
  for (auto _ : state) {
    queuePass(*kernel, name, frame.source, frame.ycc, kHeight, kWidth);
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countFramePixels(state);
}

void BM_YccFromRgba8(benchmark::State& state) { convert(state, 4, kernels::kYccFromRgba8Name); }
void BM_YccFromRgbaFloat(benchmark::State& state) {
  convert(state, 16, kernels::kYccFromRgbaFloatName);
}

// A full pyramid: level sizes laid out and every level reduced from the one above.
void BM_PyramidBuild(benchmark::State& state) {
  Frame frame(state, 4);
  frame.ycc->zero();
  auto kernel = frame.device->createKernel();
  const auto levels = static_cast<std::int32_t>(state.range(1));
  for (auto _ : state) {
    xPyramid pyramid;
    if (!pyramid.build(frame.device, frame.ycc, levels, 0) ||
        !pyramid.downsampleAll(kernel.get()) || !kernel->execute()) {
      state.SkipWithError("pyramid failed");
    }
  }
  countFramePixels(state);
}

// The argument is the device mode: 0 all cores, 1 the calling thread.
BENCHMARK(BM_YccFromRgba8)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_YccFromRgbaFloat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PyramidBuild)
    ->Args({0, 8})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace parallelsdk
