// Copyright Quorvane. All rights reserved.
// Recursive Gaussian and box blurs of a UHD frame on the CPU device with all cores
// (mode 0), queued as the pipelines queue them. The recursive blur should cost the same
// for every sigma, the box blur the same for every radius.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "compute/cpu_device.h"
#include "compute/cpu_kernel.h"
#include "compute/image.h"
#include "kernels/box_blur_pixels.h"
#include "kernels/iir_gauss_coefficients.h"
#include "kernels/kernel_names.h"
#include "runner/gaussian_steps.h"

namespace parallelsdk {
namespace {

using bench::countFramePixels;
using bench::kHeight;
using bench::kWidth;
using bench::laidOutImage;
using bench::queuePass;
using kernels::BoxBlurThresholdSettings;
using kernels::IirGaussBlock;

// Columns per vertical call: 60 bands keep every worker busy, and 64 four-float pixels
// of one row are sixteen whole cache lines.
constexpr std::int32_t kBandWidth = 64;

// Deterministic, non-constant bytes, so no pass runs on zeros only.
void fillPattern(xImage& image) {
  std::vector<std::uint8_t> bytes(storageBytes(image.desc(), image.desc().height));
  std::uint32_t x = 12345;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  image.write(bytes.data(), bytes.size());
}

// The three passes of a YCC blur in place (the pipelines pass the source as the output),
// through a float working image of Lanes floats per pixel, as many rows per horizontal call
// as the pipelines queue on the CPU.
template <int Lanes>
void iirGaussYcc(benchmark::State& state, std::string_view horizontal, std::string_view down,
                 std::string_view up, std::int32_t sharpenAmount = 0) {
  auto device = std::make_shared<xCPUDevice>(0);
  auto ycc = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  auto work = laidOutImage(*device, kWidth, kHeight, 4 * Lanes, 0);
  fillPattern(*ycc);
  IirGaussBlock<Lanes> settings{};
  const double sigma = static_cast<double>(state.range(0));
  for (int lane = 0; lane < Lanes; ++lane) {
    kernels::setLane(settings, lane, kernels::iirGaussCoefficients(sigma));
  }
  settings.bandWidth = kBandWidth;
  settings.sharpenAmount = sharpenAmount;
  const std::int32_t bands = (kWidth + kBandWidth - 1) / kBandWidth;
  auto kernel = device->createKernel();
  const std::int32_t rowsPerCall = std::max(filter::gaussianRowsPerCall(*kernel), 1);
  settings.reserved[0] = rowsPerCall;
  const std::int32_t rowCalls = (kHeight + rowsPerCall - 1) / rowsPerCall;
  for (auto _ : state) {
    queuePass(*kernel, horizontal, ycc, work, rowCalls, 1).argBytes(settings);
    auto& v = kernel->call(down).argImage(work, false).argBytes(settings);
    v.rows = bands;
    v.columns = 1;
    queuePass(*kernel, up, ycc, work, bands, 1).argImage(ycc, false).argBytes(settings);
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countFramePixels(state);
}

void BM_IirGaussYcc(benchmark::State& state) {
  iirGaussYcc<4>(state, kernels::kIirGaussYccHName, kernels::kIirGaussYccVDownName,
                 kernels::kIirGaussYccVUpName);
}
void BM_IirGaussYccLuma(benchmark::State& state) {
  iirGaussYcc<1>(state, kernels::kIirGaussYccLumaHName, kernels::kIirGaussYccLumaVDownName,
                 kernels::kIirGaussYccLumaVUpName);
}
// The luma blur sharpening the image in place, as the noise effect's sharpening queues it.
void BM_IirGaussYccLumaSharpened(benchmark::State& state) {
  iirGaussYcc<1>(state, kernels::kIirGaussYccLumaHName, kernels::kIirGaussYccLumaVDownName,
                 kernels::kIirGaussYccLumaVUpName, 96);
}

// The 2-D blur of an 8-bit mask as the skin pipeline queues it: across into a transposed
// temporary, executed, then across the temporary back into the mask with a threshold.
void BM_BoxBlurMask8(benchmark::State& state) {
  auto device = std::make_shared<xCPUDevice>(0);
  auto mask = laidOutImage(*device, kWidth, kHeight, 4, kFormatRGBA);
  auto transposed = laidOutImage(*device, kHeight, kWidth, 4, kFormatRGBA);
  fillPattern(*mask);
  const auto radius = static_cast<float>(state.range(0)) + 0.5f;
  auto kernel = device->createKernel();
  for (auto _ : state) {
    queuePass(*kernel, kernels::kBoxBlurMask8Name, mask, transposed, kHeight, 1)
        .argBytes(BoxBlurThresholdSettings{radius, kWidth, 0.0f});
    bool ok = kernel->execute();
    queuePass(*kernel, kernels::kBoxBlurMask8Name, transposed, mask, kWidth, 1)
        .argBytes(BoxBlurThresholdSettings{radius, kHeight, 16384.0f});
    ok = kernel->execute() && ok;
    if (!ok) state.SkipWithError("execute failed");
  }
  countFramePixels(state);
}

// Small and large sigma (radius 8 and 200 at sigma = radius / 4); radius 2.5 and 60.5.
BENCHMARK(BM_IirGaussYcc)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IirGaussYccLuma)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IirGaussYccLumaSharpened)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BoxBlurMask8)->Arg(2)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace parallelsdk
