// Copyright Quorvane. All rights reserved.
// Run-length coding of a full-HD class-label map, as the detection caches code a person
// map on insert and decode it on every hit. The map is a person-like scene: background, a
// body and a face with hair above it, and ragged boundaries where a model's labels flicker.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "runner/skin/mask_runs.h"

namespace {

constexpr int kMapWidth = 1920;
constexpr int kMapHeight = 1080;

std::uint8_t sceneLabel(int x, int y, std::uint32_t noise) {
  const auto inside = [&](int cx, int cy, int rx, int ry) {
    const double dx = static_cast<double>(x - cx) / rx;
    const double dy = static_cast<double>(y - cy) / ry;
    return dx * dx + dy * dy <= 1.0 + static_cast<double>(noise % 64) / 512.0;
  };
  if (inside(960, 330, 170, 210)) return y < 250 ? 2 : 3;  // hair over skin
  if (inside(960, 900, 420, 460)) return 1;                // body
  return 0;
}

model::ModelOutput sceneMap() {
  std::vector<std::uint8_t> labels(static_cast<std::size_t>(kMapWidth) * kMapHeight);
  std::uint32_t x = 2463534242u;
  for (int r = 0; r < kMapHeight; ++r) {
    for (int c = 0; c < kMapWidth; ++c) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      labels[static_cast<std::size_t>(r) * kMapWidth + c] = sceneLabel(c, r, x);
    }
  }
  model::ModelOutput output;
  output.byteSize = static_cast<std::int64_t>(labels.size());
  output.labels = std::make_shared<const std::vector<std::uint8_t>>(std::move(labels));
  return output;
}

void BM_EncodeMaskRuns(benchmark::State& state) {
  const model::ModelOutput map = sceneMap();
  std::int64_t coded = 0;
  for (auto _ : state) {
    const model::ModelOutput result = filter::encodeMaskRuns(map);
    coded = result.codedSize;
    benchmark::DoNotOptimize(result.labels->data());
  }
  state.SetBytesProcessed(state.iterations() * map.byteSize);
  state.counters["coded_bytes"] = static_cast<double>(coded);
}
BENCHMARK(BM_EncodeMaskRuns)->Unit(benchmark::kMillisecond);

void BM_DecodeMaskRuns(benchmark::State& state) {
  const model::ModelOutput coded = filter::encodeMaskRuns(sceneMap());
  for (auto _ : state) {
    const model::ModelOutput result = filter::decodeMaskRuns(coded);
    benchmark::DoNotOptimize(result.labels->data());
  }
  state.SetBytesProcessed(state.iterations() * coded.byteSize);
}
BENCHMARK(BM_DecodeMaskRuns)->Unit(benchmark::kMillisecond);

}  // namespace
