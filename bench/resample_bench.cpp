// Copyright Quorvane. All rights reserved.
// Rescaling around a UHD frame on the CPU device with all cores (mode 0): the twofold
// reduction and enlargement (also on the calling thread alone, mode 1, where the time is
// the kernels' CPU time), and the two-pass arbitrary rescalers as the pipelines queue
// them (YCC to 3-byte RGB, 8-bit planes, a model input tensor, a model mask brought back
// to the frame). Each rescale shrinks the frame or enlarges to it; per_pixel is the time
// per frame pixel (3840 x 2160), whichever side of the rescale the frame is on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string_view>

#include "bench_support.h"
#include "compute/cpu_device.h"
#include "compute/cpu_kernel.h"
#include "compute/image.h"
#include "kernels/kernel_names.h"
#include "kernels/label_mask_pixels.h"

namespace parallelsdk {
namespace {

using bench::countFramePixels;
using bench::kHeight;
using bench::kWidth;
using bench::laidOutImage;
using bench::queuePass;

std::shared_ptr<xImage> makeImage(xDevice& device, int width, int height, int pixelSize,
                                  int format = 0, int planes = 1) {
  std::shared_ptr<xImage> image = laidOutImage(device, width, height, pixelSize, format, planes);
  image->zero();
  return image;
}

struct Rescale {
  std::string_view across;
  std::string_view down;
  int sourceWidth, sourceHeight, sourcePixelSize;
  int width, height, pixelSize;
  int betweenPixelSize;  // 16 after YCC or label maps, 4 after 8-bit planes
  int planes = 1;        // 3 for a tensor
  bool labelSettings = false;
};

void rescale(benchmark::State& state, const Rescale& r) {
  const auto device = std::make_shared<xCPUDevice>(0);
  const auto source = makeImage(*device, r.sourceWidth, r.sourceHeight, r.sourcePixelSize);
  const auto between = makeImage(*device, r.width, r.sourceHeight, r.betweenPixelSize);
  const auto target = makeImage(*device, r.width, r.height, r.pixelSize, 0, r.planes);
  auto kernel = device->createKernel();
  for (auto _ : state) {
    xKernelCall& first = queuePass(*kernel, r.across, source, between, r.sourceHeight, r.width);
    if (r.labelSettings) first.argBytes(kernels::ModelMaskSettings{});
    queuePass(*kernel, r.down, between, target, r.height, r.width);
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countFramePixels(state);
}

void BM_YccAreaToRgb8(benchmark::State& state) {
  rescale(state, {kernels::kYccAreaDownscaleName, kernels::kYccAreaDownscaleRgb8Name, kWidth,
                  kHeight, 8, 1280, 720, 3, 16});
}
void BM_YccLinearToRgb8(benchmark::State& state) {
  rescale(state, {kernels::kYccLinearToFloatName, kernels::kYccLinearToRgb8Name, 1920, 1080, 8,
                  kWidth, kHeight, 3, 16});
}
void BM_Gray8Cubic(benchmark::State& state) {
  rescale(state, {kernels::kResample4Tap8Name, kernels::kResample4TapFloatName, kWidth, kHeight, 1,
                  2560, 1440, 1, 4});
}
void BM_Gray8Area(benchmark::State& state) {
  rescale(state, {kernels::kAreaDownscaleMonoName, kernels::kAreaDownscaleGray8Name, kWidth,
                  kHeight, 1, 1280, 720, 1, 4});
}
void BM_TensorImageNetArea(benchmark::State& state) {
  rescale(state, {kernels::kYccAreaDownscaleName, kernels::kTensorFeatAreaName, kWidth, kHeight, 8,
                  256, 256, 4, 16, 3});
}
void BM_ModelMaskLinear(benchmark::State& state) {
  rescale(state, {kernels::kLabelMaskLinearName, kernels::kLinearResampleRgba8Name, 256, 256, 1,
                  kWidth, kHeight, 4, 16, 1, true});
}

// The pyramid's one-pass reduction of the frame to half size.
void BM_ScaleDown2(benchmark::State& state) {
  const auto device = std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(0)));
  const auto source = makeImage(*device, kWidth, kHeight, 8, kFormatYCC);
  const int width = static_cast<int>(kWidth * 0.5 + 0.5);
  const int height = static_cast<int>(kHeight * 0.5 + 1.0);
  const auto target = makeImage(*device, width, height, 8, kFormatYCC);
  auto kernel = device->createKernel();
  for (auto _ : state) {
    queuePass(*kernel, kernels::kYccBoxDown2Name, source, target, height, width);
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countFramePixels(state);
}

// The two-stage enlargement of a half-size level to the frame.
void BM_ScaleUp2(benchmark::State& state) {
  const auto device = std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(0)));
  const int width = kWidth / 2;
  const int height = kHeight / 2;
  const auto source = makeImage(*device, width, height, 8, kFormatYCC);
  const auto target = makeImage(*device, kWidth, kHeight, 8, kFormatYCC);
  const auto enlargement = makeImage(*device, kWidth, kHeight + 4, 16);
  auto kernel = device->createKernel();
  for (auto _ : state) {
    queuePass(*kernel, kernels::kYccUpsample2Stage1Name, source, target, height + 1, width)
        .argImage(enlargement, false);
    queuePass(*kernel, kernels::kYccUpsample2Stage2Name, enlargement, target, height + 1, kWidth);
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countFramePixels(state);
}

// The argument is the device mode: 0 all cores, 1 the calling thread.
BENCHMARK(BM_ScaleDown2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScaleUp2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_YccAreaToRgb8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_YccLinearToRgb8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gray8Cubic)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gray8Area)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TensorImageNetArea)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelMaskLinear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace parallelsdk
