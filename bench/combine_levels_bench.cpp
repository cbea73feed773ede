// Copyright Quorvane. All rights reserved.
// The base-level noise level combine of a UHD frame into the host's output, RGBA 8-bit and
// RGBA float, on the CPU device with all cores (mode 0), as the CPU fallback path queues
// it: the default filter amounts (114), no grading, no preview.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/noise/compose_args.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/noise_kernel_names.h"
#include "runner/kernel_name.h"

namespace parallelsdk {
namespace {

using bench::countFramePixels;
using bench::kHeight;
using bench::kWidth;
using bench::laidOutImage;

// Deterministic, non-constant bytes: every edge-weight branch and both luma signs occur.
void fillPattern(xImage& image, std::uint32_t seed) {
  std::vector<std::uint8_t> bytes(storageBytes(image.desc(), image.desc().height));
  std::uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  image.write(bytes.data(), bytes.size());
}

std::shared_ptr<xBuffer> bufferOf(xDevice& device, const void* bytes, std::uint64_t size) {
  return std::shared_ptr<xBuffer>(device.createBuffer(bytes, size));
}

struct BaseLevelLaunch {
  std::shared_ptr<xCPUDevice> device = std::make_shared<xCPUDevice>(0);
  std::shared_ptr<xImage> source = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  std::shared_ptr<xImage> sourceCoarse = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  std::shared_ptr<xImage> smoothed = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  std::shared_ptr<xImage> resultCoarse = laidOutImage(*device, kWidth, kHeight, 8, kFormatYCC);
  std::shared_ptr<xImage> weights = laidOutImage(*device, kWidth, kHeight, 4, 0);
  std::shared_ptr<xImage> output;
  std::shared_ptr<xBuffer> table;
  std::shared_ptr<xBuffer> curve;
  mz::NoiseComposeSettings settings{};

  explicit BaseLevelLaunch(int outputPixelSize)
      : output(laidOutImage(*device, kWidth, kHeight, outputPixelSize, kFormatRGBA)) {
    fillPattern(*source, 1);
    fillPattern(*sourceCoarse, 2);
    fillPattern(*smoothed, 3);
    fillPattern(*resultCoarse, 4);
    fillPattern(*weights, 5);
    std::vector<mz::NoiseLevelEntry> strengths(mz::kNoiseTableEntries);
    for (std::size_t i = 0; i < strengths.size(); ++i) {
      const auto s = static_cast<std::int32_t>(96 + i % 64);
      strengths[i] = mz::NoiseLevelEntry{s, s + 8, s + 16, 0};
    }
    table = bufferOf(*device, strengths.data(), mz::kNoiseTableBytes);
    std::vector<std::int32_t> identity(65536);
    for (std::int32_t i = 0; i < 65536; ++i) identity[i] = i;
    curve = bufferOf(*device, identity.data(), identity.size() * sizeof(std::int32_t));
    settings.lumaFilter = 114;
    settings.colorFilter = 114;
    settings.redGain = 1.0f;
    settings.blueGain = 1.0f;
  }

  void queue(xKernel& kernel, const std::string& name) const {
    xKernelCall& call = kernel.call(name)
                            .argImage(source, true)
                            .argImage(sourceCoarse, true)
                            .argImage(smoothed, true)
                            .argImage(resultCoarse, true)
                            .argImage(output, false)
                            .argImage(weights, true)
                            .argBuffer(table, true)
                            .argBuffer(curve, true)
                            .argBytes(settings);
    call.rows = kHeight;
    call.columns = kWidth;
  }
};

void combineBaseLevel(benchmark::State& state, int outputPixelSize) {
  const BaseLevelLaunch launch(outputPixelSize);
  const std::string name =
      filter::kernelName(mz::kernels::kCombineLevelsPrefix, launch.output->desc());
  auto kernel = launch.device->createKernel();
  for (auto _ : state) {
    launch.queue(*kernel, name);
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countFramePixels(state);
}

void BM_CombineLevelsBaseRgba8(benchmark::State& state) { combineBaseLevel(state, 4); }
void BM_CombineLevelsBaseRgbaFloat(benchmark::State& state) { combineBaseLevel(state, 16); }

BENCHMARK(BM_CombineLevelsBaseRgba8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CombineLevelsBaseRgbaFloat)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace parallelsdk
