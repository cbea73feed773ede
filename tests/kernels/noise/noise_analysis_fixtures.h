// Copyright Quorvane. All rights reserved.
// What the tests of the noise analysis and smoothing bodies share: YCC and map images, a
// level table handed to a body as a buffer, seeded fills, and printing of map pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "compute/kernel_param.h"
#include "kernels/noise/level_table_args.h"
#include "kernels/noise/map_pixel_printing.h"
#include "kernels/noise/noise_map_pixels.h"
#include "kernels/ycc_codec.h"
#include "kernels/ycc_printing.h"
#include "support/kernel_harness.h"

namespace mz::kernels::test {

using parallelsdk::kernels::YccPixel;
using YccImage = qv::test::HostImage<YccPixel>;
using MapImage = qv::test::HostImage<MapPixel>;

// Signed luma, colour differences and a 15-bit alpha as a stored pixel.
inline YccPixel ycc(std::int32_t y, std::int32_t cr = 0, std::int32_t cb = 0,
                    std::int32_t alpha15 = 0x7FFF) {
  return parallelsdk::kernels::packYcc(y, cr, cb, alpha15);
}

inline MapPixel map(std::uint8_t luma, std::uint8_t red, std::uint8_t blue,
                         std::uint8_t zero = 0) {
  return MapPixel{{luma, red, blue, zero}};
}

// A level table in its own storage, handed to bodies as a read-only buffer. `entries` may
// be longer than the table so that a read past its end would land on known values; the
// buffer the body sees is `bytes` long.
struct LevelTable {
  std::vector<NoiseLevelEntry> entries =
      std::vector<NoiseLevelEntry>(kNoiseTableEntries, NoiseLevelEntry{1000, 1000, 1000, 0});
  std::int32_t bytes = static_cast<std::int32_t>(kNoiseTableBytes);

  NoiseLevelEntry& at(std::int32_t level, std::int32_t bin) {
    return entries[static_cast<std::size_t>(level * kNoiseTableBins + bin)];
  }
  // Every entry of the table proper.
  void fill(const NoiseLevelEntry& e) {
    for (std::int32_t i = 0; i < kNoiseTableEntries; ++i) entries[i] = e;
  }

  parallelsdk::xKernelParam param() const {
    parallelsdk::TBufferInfo info;
    info.data = reinterpret_cast<std::uint64_t>(entries.data());
    info.size = bytes;
    return parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamInBuffer>, info);
  }
};

// Thresholds of every entry drawn from [low, high], zeros included when low is 0.
inline LevelTable seededTable(std::uint32_t seed, std::int32_t low, std::int32_t high) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> t(low, high);
  LevelTable table;
  for (auto& e : table.entries) e = NoiseLevelEntry{t(rng), t(rng), t(rng), 0};
  return table;
}

// A ramp across the image with seeded noise of +-noise on every channel: neighbours differ
// by a few thresholds, so strengths, codes and accepted samples all vary.
inline YccImage seededYcc(std::uint32_t seed, std::int32_t width, std::int32_t height,
                          std::int32_t lumaBase, std::int32_t lumaStep, std::int32_t noise) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::int32_t> n(-noise, noise);
  std::uniform_int_distribution<std::int32_t> alpha(0, 0x7FFF);
  YccImage image(width, height, parallelsdk::kFormatYCC);
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      const std::int32_t y = lumaBase + lumaStep * (c + r) + n(rng);
      image.at(r, c) = ycc(std::max(-65535, std::min(65535, y)), n(rng), n(rng), alpha(rng));
    }
  }
  return image;
}

// Map bytes drawn from [0, high] in channels 0..2, and `fourth` in byte 3.
inline MapImage seededMap(std::uint32_t seed, std::int32_t width, std::int32_t height,
                          std::uint8_t high, std::uint8_t fourth = 0) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> v(0, high);
  MapImage image(width, height);
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      image.at(r, c) = map(static_cast<std::uint8_t>(v(rng)), static_cast<std::uint8_t>(v(rng)),
                           static_cast<std::uint8_t>(v(rng)), fourth);
    }
  }
  return image;
}

// An image handed to a body as a view of its first `width` columns: what lies beyond them
// in storage must never be read.
template <class Pixel>
parallelsdk::xKernelParam narrowView(const qv::test::HostImage<Pixel>& image, std::int32_t width,
                                     std::size_t tag) {
  parallelsdk::TImageInfo info = image.info();
  info.desc.width = width;
  return tag == parallelsdk::kParamInImage
             ? parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamInImage>, info)
             : parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamOutImage>, info);
}

template <class Pixel>
qv::test::HostImage<Pixel> filled(std::int32_t width, std::int32_t height, const Pixel& p) {
  qv::test::HostImage<Pixel> image(width, height);
  image.fill(p);
  return image;
}

}  // namespace mz::kernels::test
