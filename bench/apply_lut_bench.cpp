// Copyright Quorvane. All rights reserved.
// The 3D LUT application, the first image step of every grain frame, on full-HD and UHD
// frames of 8-bit and float RGBA, through the grain context's 65-point cube, on the CPU
// device with all cores (mode 0), as the CPU path runs it, and on full HD on the calling
// thread alone (mode 1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "compute/buffer.h"
#include "compute/cpu_device.h"
#include "compute/image.h"
#include "kernels/grain/grain_kernel_names.h"
#include "kernels/grain/lut_args.h"

namespace hx::kernels {
namespace {

using parallelsdk::xCPUDevice;
using parallelsdk::xImage;
using parallelsdk::bench::countPixels;
using parallelsdk::bench::laidOutImage;

// A smooth look over the whole cube: every entry differs from its grid point.
std::vector<LutRgb> lookCube() {
  std::vector<LutRgb> cube;
  cube.reserve(static_cast<std::size_t>(kGrainLutBytes) / sizeof(LutRgb));
  const float step = 1.0f / (kGrainLutSize - 1);
  for (std::int32_t k = 0; k < kGrainLutSize; ++k) {
    for (std::int32_t j = 0; j < kGrainLutSize; ++j) {
      for (std::int32_t i = 0; i < kGrainLutSize; ++i) {
        const float r = i * step;
        const float g = j * step;
        const float b = k * step;
        cube.push_back(
            {std::sqrt(r) * 0.9f + 0.1f * b, g * g * 0.8f + 0.2f * r, b * (1.0f - 0.3f * r)});
      }
    }
  }
  return cube;
}

// The source frame: red across, green down, blue along the diagonal, with seeded noise of
// a few percent, so that neighbouring pixels fall into neighbouring cells of the cube, as
// in a picture, while the frame as a whole reaches every part of it.
void fillFrame(xImage& frame, int pixelSize) {
  const parallelsdk::xImageDesc& d = frame.desc();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-0.03f, 0.03f);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(d.pitch) *
                                  static_cast<std::size_t>(d.height));
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      const float rgba[4] = {static_cast<float>(x) / d.width + noise(random),
                             static_cast<float>(y) / d.height + noise(random),
                             std::fabs(std::sin(static_cast<float>(x + y) * 0.01f)) + noise(random),
                             1.0f};
      std::uint8_t* pixel = bytes.data() + static_cast<std::size_t>(d.pitch) * y +
                            static_cast<std::size_t>(x) * pixelSize;
      for (int k = 0; k < 4; ++k) {
        const float v = std::fmin(std::fmax(rgba[k], 0.0f), 1.0f);
        if (pixelSize == 16) {
          std::memcpy(pixel + 4 * k, &v, sizeof(v));
        } else {
          pixel[k] = static_cast<std::uint8_t>(v * 255.0f);
        }
      }
    }
  }
  frame.write(bytes.data(), bytes.size());
}

// Arguments: frame width, height, source pixel size (4: RGBA 8-bit, 16: RGBA float), device
// mode (0: all cores, 1: the calling thread, where the time is the kernel's CPU time).
void BM_Apply3DLut(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const auto pixelSize = static_cast<int>(state.range(2));
  const auto device = std::make_shared<xCPUDevice>(static_cast<std::int32_t>(state.range(3)));
  const std::shared_ptr<xImage> source =
      laidOutImage(*device, width, height, pixelSize, parallelsdk::kFormatRGBA);
  const std::shared_ptr<xImage> graded = laidOutImage(*device, width, height, 8);
  const std::shared_ptr<xImage> plain = laidOutImage(*device, width, height, 8);
  fillFrame(*source, pixelSize);
  const std::vector<LutRgb> cube = lookCube();
  const std::shared_ptr<parallelsdk::xBuffer> cubeBuffer =
      device->createBuffer(cube.data(), kGrainLutBytes);
  const std::string name = std::string(kApply3DLutPrefix) + (pixelSize == 16 ? "RGBA32" : "RGBA8");
  auto kernel = device->createKernel();
  for (auto _ : state) {
    parallelsdk::xKernelCall& call = kernel->call(name)
                                         .argImage(source, true)
                                         .argImage(graded, false)
                                         .argImage(plain, false)
                                         .argBytes(kGrainLutSize)
                                         .argBuffer(cubeBuffer, true);
    call.rows = height;
    call.columns = width;
    if (!kernel->execute()) state.SkipWithError("execute failed");
  }
  countPixels(state, width, height);
}

BENCHMARK(BM_Apply3DLut)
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
}  // namespace hx::kernels
