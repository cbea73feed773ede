// Copyright Quorvane. All rights reserved.
// The noise pipeline's tiled colour statistics (one thread per 1024 x 1024 tile, every
// second pixel of every second row) on a UHD frame and on a 960 x 540 image, the size of
// the pyramid level a UHD frame's White Balance is measured on; and the Light tone table,
// built whenever the Light amount changes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench_support.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/ycc_codec.h"
#include "runner/noise/color_statistics.h"
#include "runner/noise/light_tone_table.h"

namespace parallelsdk {
namespace {

using bench::laidOutImage;
using kernels::YccPixel;

// Deterministic working-format pixels across the whole luma range and both colour
// differences, so every grey bin and every decoding branch is exercised.
std::shared_ptr<xImage> patternImage(xDevice& device, int width, int height) {
  std::shared_ptr<xImage> image = laidOutImage(device, width, height, sizeof(YccPixel), kFormatYCC);
  auto* bytes = static_cast<std::uint8_t*>(image->storage()->data());
  std::uint32_t x = 12345;
  for (int r = 0; r < height; ++r) {
    auto* row =
        reinterpret_cast<YccPixel*>(bytes + static_cast<std::size_t>(image->desc().pitch) * r);
    for (int c = 0; c < width; ++c) {
      x = x * 1664525u + 1013904223u;
      row[c] = YccPixel{static_cast<std::uint16_t>((x >> 8) % 44000), 0x7FFF,
                        static_cast<std::int16_t>(static_cast<int>((x >> 4) % 8192) - 4096),
                        static_cast<std::int16_t>(static_cast<int>((x >> 18) % 8192) - 4096)};
    }
  }
  return image;
}

void measure(benchmark::State& state, int width, int height, bool withHistogram) {
  const auto device = std::make_shared<xCPUDevice>(0);
  const auto image = patternImage(*device, width, height);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mz::measureColorStatistics(image, withHistogram));
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}

void BM_ColorStatisticsUhd(benchmark::State& state) {
  measure(state, bench::kWidth, bench::kHeight, false);
}
void BM_ColorStatisticsUhdWithHistogram(benchmark::State& state) {
  measure(state, bench::kWidth, bench::kHeight, true);
}
void BM_ColorStatisticsLevel2(benchmark::State& state) { measure(state, 960, 540, false); }

void BM_LightToneTable(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(mz::buildLightToneTable(2.0f, 64.0f));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mz::kLightToneEntries));
}

BENCHMARK(BM_ColorStatisticsUhd)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorStatisticsUhdWithHistogram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ColorStatisticsLevel2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LightToneTable)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace parallelsdk
