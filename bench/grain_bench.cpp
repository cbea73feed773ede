// Copyright Quorvane. All rights reserved.
// The grain steps on full-HD and UHD frames on the CPU device with all cores (mode 0), as
// the CPU path runs them, and on full HD on the calling thread alone (mode 1): the grain
// synthesis (fine grain layers of an ISO 400 stock on 35mm, the enlargement and the four
// softenings, all six launches) and the grain apply into 8-bit and float RGBA frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "bench_support.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "runner/grain/grain_steps.h"

namespace filter::hx {
namespace {

using namespace ::hx;
using parallelsdk::xCPUDevice;
using parallelsdk::xImage;
using parallelsdk::bench::countPixels;
using parallelsdk::bench::laidOutImage;

GrainSetup isoSetup() {
  const auto fields = GrainRecord::initialFields();
  GrainBlock b{};
  std::copy_n(fields.begin(), b.size(), b.begin());
  b[kFieldGrainOn] = 1;
  b[kFieldGrainType] = 3;
  b[kFieldFilmFormatOn] = 1;
  b[kFieldFilmFormat] = 2;
  prepareGrainParams(b);
  deriveFilmFormat(b);
  return makeGrainSetup(b);
}

GrainPlanes planes(xCPUDevice& device, int width, int height) {
  GrainPlanes p;
  for (auto& plane : p) {
    plane = laidOutImage(device, width / 2, height / 2, 4);
    plane->zero();
  }
  return p;
}

// Arguments: frame width, height, device mode.
void BM_GrainSynthesis(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const auto device = std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(2)));
  const GrainPlanes work = planes(*device, width, height);
  const GrainPlanes grain = planes(*device, width, height);
  const GrainSetup setup = isoSetup();
  auto kernel = device->createKernel();
  std::int64_t frame = 0;
  for (auto _ : state) {
    const GrainSynthesisSettings settings =
        grainSynthesisSettings(setup, grainClock(setup.velocity, frame++, 1), width / 2, width, height);
    if (!queueGrainSynthesis(*kernel, work, grain, settings) || !kernel->execute()) {
      state.SkipWithError("synthesis failed");
    }
  }
  countPixels(state, width, height);
}

// A 16-bit RGB image of seeded noise around a ramp.
void fillRgb16(xImage& image) {
  const parallelsdk::xImageDesc& d = image.desc();
  std::mt19937 random(11);
  std::uniform_int_distribution<int> noise(-2000, 2000);
  std::vector<std::uint16_t> words(static_cast<std::size_t>(d.pitch / 2) * d.height);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      std::uint16_t* p = words.data() + static_cast<std::size_t>(d.pitch / 2) * y + 4 * x;
      for (int k = 0; k < 3; ++k) {
        p[k] = static_cast<std::uint16_t>(
            std::clamp(x * 65535 / d.width + noise(random) * (k + 1), 0, 65535));
      }
      p[3] = 65535;
    }
  }
  image.write(words.data(), words.size() * 2);
}

// Arguments: frame width, height, output pixel size (4: RGBA 8-bit, 16: RGBA float), mode.
void BM_GrainApply(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const auto pixelSize = static_cast<int>(state.range(2));
  const auto device = std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(3)));
  GrainApplyImages images;
  images.plain = laidOutImage(*device, width, height, 8);
  images.graded = laidOutImage(*device, width, height, 8);
  images.output = laidOutImage(*device, width, height, pixelSize, parallelsdk::kFormatRGBA);
  fillRgb16(*images.plain);
  fillRgb16(*images.graded);
  const GrainSetup setup = isoSetup();
  const GrainPlanes work = planes(*device, width, height);
  images.grain = planes(*device, width, height);
  auto kernel = device->createKernel();
  queueGrainSynthesis(*kernel, work, images.grain,
                      grainSynthesisSettings(setup, 1, width / 2, width, height));
  GrainBlock block{};
  block[kFieldBlendAmount] = 128;
  const GrainApplySettings settings = grainApplySettings(setup, block, 1, true);
  if (!kernel->execute()) state.SkipWithError("synthesis failed");
  for (auto _ : state) {
    if (!queueGrainApply(*kernel, images, settings) || !kernel->execute()) {
      state.SkipWithError("apply failed");
    }
  }
  countPixels(state, width, height);
}

BENCHMARK(BM_GrainSynthesis)
    ->ArgNames({"width", "height", "mode"})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_GrainApply)
    ->ArgNames({"width", "height", "pixel_bytes", "mode"})
    ->Args({1920, 1080, 4, 0})
    ->Args({1920, 1080, 16, 0})
    ->Args({3840, 2160, 4, 0})
    ->Args({3840, 2160, 16, 0})
    ->Args({1920, 1080, 4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace filter::hx
