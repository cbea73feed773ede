// Copyright Quorvane. All rights reserved.
// The skin compose on full-HD and UHD frames into 8-bit and float RGBA on the CPU device
// with all cores (mode 0), and on full-HD frames on one core (mode 1), which a loaded
// machine disturbs less, with every stage on: a face in the masks, shine reduction, the
// fill light through an identity tone curve and the colour stage through neutral tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "skin_bench_support.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/skin/skin_compose_args.h"
#include "kernels/skin/skin_kernel_names.h"

namespace vl::kernels {
namespace {

using parallelsdk::xBuffer;
using parallelsdk::xCPUDevice;
using parallelsdk::xImage;
using parallelsdk::bench::countPixels;
using parallelsdk::bench::laidOutImage;
using vl::bench::fillYcc;

// A mask with skin over the middle and a face in it.
void fillMask(xImage& image, bool face) {
  const parallelsdk::xImageDesc& d = image.desc();
  std::vector<std::uint16_t> words(static_cast<std::size_t>(d.pitch / 2) * d.height);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      std::uint16_t* p = words.data() + static_cast<std::size_t>(d.pitch / 2) * y + 4 * x;
      const bool inside = x > d.width / 4 && x < 3 * d.width / 4;
      if (face) {
        p[0] = inside ? 2000 : 0;
        p[1] = inside ? 6000 : 0;
        p[2] = inside ? 32768 : 0;
        p[3] = inside ? 16000 : 0;
      } else {
        p[0] = inside ? 0 : 32768;
        p[1] = 0;
        p[2] = inside ? 32768 : 0;
        p[3] = p[0];
      }
    }
  }
  image.write(words.data(), words.size() * 2);
}

std::unique_ptr<xBuffer> table(xCPUDevice& device, const std::vector<std::int32_t>& entries) {
  return device.createBuffer(entries.data(), entries.size() * sizeof(std::int32_t));
}

SkinComposeSettings allStages() {
  SkinComposeSettings s{};
  s.smoothing = 96;
  s.faceCount = 1;
  s.fillLightOn = 1;
  s.fillLightSpread = 64;
  s.fillLightIntensity = 64;
  s.fillLightHarshness = 32;
  s.faceMaskWeight = 32;
  s.featuresMaskWeight = 128;
  s.skinMaskWeight = 64;
  s.hairMaskWeight = 64;
  s.peopleMaskWeight = 64;
  s.coarseLevel = 2;
  s.reduceShine = 64;
  s.toneColorOn = 1;
  s.toneColorMaskUse = 64;
  return s;
}

// Arguments: frame width, height, output pixel size (4: RGBA 8-bit, 16: RGBA float), mode.
void BM_SkinCompose(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const auto pixelSize = static_cast<int>(state.range(2));
  const auto device = std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(3)));
  std::shared_ptr<xImage> frames[3];
  for (unsigned k = 0; k < 3; ++k) {
    frames[k] = laidOutImage(*device, width, height, 8, parallelsdk::kFormatYCC);
    fillYcc(*frames[k], 5 + k);
  }
  const auto coarse = laidOutImage(*device, width / 4, height / 4, 8, parallelsdk::kFormatYCC);
  fillYcc(*coarse, 9);
  const int mw = (width + 1) / 2;
  const int mh = (height + 1) / 2;
  const auto person = laidOutImage(*device, mw, mh, 8, 0x20);
  const auto face = laidOutImage(*device, mw, mh, 8, 0x20);
  fillMask(*person, false);
  fillMask(*face, true);
  const auto output = laidOutImage(*device, width, height, pixelSize, parallelsdk::kFormatRGBA);
  std::vector<std::int32_t> curve(kToneCurveEntries);
  for (std::int32_t i = 0; i < kToneCurveEntries; ++i) curve[i] = i - kToneCurveZero;
  const std::vector<std::int32_t> neutral(kColorTableEntries, 0);
  const std::shared_ptr<xBuffer> tables[4] = {table(*device, curve), table(*device, neutral),
                                              table(*device, neutral), table(*device, neutral)};
  const std::string name = std::string(kComposePrefix) + (pixelSize == 4 ? "RGBA8" : "RGBA32");
  auto kernel = device->createKernel();
  for (auto _ : state) {
    auto& call = kernel->call(name)
                     .argImage(frames[0], true)
                     .argImage(frames[1], true)
                     .argImage(frames[2], true)
                     .argImage(coarse, true)
                     .argImage(output, false)
                     .argImage(person, true)
                     .argImage(person, true)
                     .argImage(face, true);
    for (const auto& t : tables) call.argBuffer(t, true);
    call.argBytes(allStages());
    call.rows = height;
    call.columns = width;
    if (!kernel->execute()) state.SkipWithError("compose failed");
  }
  countPixels(state, width, height);
}

BENCHMARK(BM_SkinCompose)
    ->ArgNames({"width", "height", "pixel_bytes", "mode"})
    ->Args({1920, 1080, 4, 0})
    ->Args({1920, 1080, 16, 0})
    ->Args({3840, 2160, 4, 0})
    ->Args({3840, 2160, 16, 0})
    ->Args({1920, 1080, 4, 1})
    ->Args({1920, 1080, 16, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vl::kernels
