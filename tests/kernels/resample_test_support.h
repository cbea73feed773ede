// Copyright Quorvane. All rights reserved.
// What the resampling, tensor and label-mask tests share: the parameter record of an output
// buffer, a two-pass chain runner over the kernel harness, deterministic test images, and a
// plain reference of the three filters.
//
// The reference follows the filters' definitions directly: positions and weights in single
// precision as the kernels take them (s = n_s / n_d, p = s x i), the weighted sums in
// double precision, area coverage over the three-sample window, linear between the two
// neighbours, cubic over four clamped taps normalised by their weights. It works on whole
// lines of doubles, one channel at a time, and knows nothing of taps.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "compute/kernel_param.h"
#include "kernels/resample_kernels.h"
#include "kernels/ycc_codec.h"
#include "support/kernel_harness.h"

namespace qv::test {

// Runs a pass across (over source height x destination width) and a pass down (over the
// destination) through an intermediate of Between pixels; extra records follow the images
// of the pass across (the label passes' settings).
template <class Between, class Source, class Target>
HostImage<Between> runChain(parallelsdk::xKernelBody across, parallelsdk::xKernelBody down,
                            const HostImage<Source>& source, HostImage<Target>& target,
                            const std::vector<parallelsdk::xKernelParam>& acrossExtra = {}) {
  HostImage<Between> between(target.width(), source.height());
  std::vector<parallelsdk::xKernelParam> first{inImage(source), outImage(between)};
  first.insert(first.end(), acrossExtra.begin(), acrossExtra.end());
  runBody(across, first, source.height(), target.width());
  runBody(down, {inImage(between), outImage(target)}, target.height(), target.width());
  return between;
}

enum class Filter { kArea, kLinear, kCubic };

inline const char* filterName(Filter f) {
  return f == Filter::kArea ? "area" : (f == Filter::kLinear ? "linear" : "cubic");
}

inline double referenceCubicWeight(double x) {
  if (x <= 1.0) return 1.0 - 2.0 * x * x + x * x * x;
  if (x < 2.0) return 4.0 - 8.0 * x + 5.0 * x * x - x * x * x;
  return 0.0;
}

// One line of n_s samples filtered to n_d samples.
inline std::vector<double> referenceLine(const std::vector<double>& v, int nd, Filter filter) {
  const int ns = static_cast<int>(v.size());
  const float s = static_cast<float>(ns) / static_cast<float>(nd);
  const auto at = [&](int j) { return v[static_cast<std::size_t>(std::clamp(j, 0, ns - 1))]; };
  std::vector<double> out(static_cast<std::size_t>(nd));
  for (int i = 0; i < nd; ++i) {
    const float p = s * static_cast<float>(i);
    double sum = 0.0;
    double total = 0.0;
    if (filter == Filter::kArea) {
      const float a = p;
      const float b = s * static_cast<float>(i + 1);
      const int first = std::max(static_cast<int>(a) - 1, 0);
      for (int j = first; j <= std::min(first + 2, ns - 1); ++j) {
        const float w = std::min(b, static_cast<float>(j + 1)) - std::max(a, static_cast<float>(j));
        if (w > 0.0f) {
          sum += w * v[static_cast<std::size_t>(j)];
          total += w;
        }
      }
    } else if (filter == Filter::kLinear) {
      const int k = std::min(static_cast<int>(p), ns - 1);
      const float f = p - static_cast<float>(k);
      sum = f * at(k + 1) + (1.0 - f) * at(k);
      total = 1.0;
    } else {
      const int k = std::min(static_cast<int>(p), ns - 1);
      for (int tap = k - 1; tap <= k + 2; ++tap) {
        const double w = referenceCubicWeight(std::fabs(static_cast<double>(p) - tap));
        sum += w * at(tap);
        total += w;
      }
    }
    out[static_cast<std::size_t>(i)] = sum / total;
  }
  return out;
}

// A plane of doubles, row-major.
struct Plane {
  int width = 0;
  int height = 0;
  std::vector<double> v;

  double at(int r, int c) const { return v[static_cast<std::size_t>(r * width + c)]; }
  double& at(int r, int c) { return v[static_cast<std::size_t>(r * width + c)]; }
};

inline Plane referenceAcross(const Plane& in, int width, Filter filter) {
  Plane out{width, in.height, std::vector<double>(static_cast<std::size_t>(width * in.height))};
  for (int r = 0; r < in.height; ++r) {
    const std::vector<double> line(in.v.begin() + r * in.width, in.v.begin() + (r + 1) * in.width);
    const std::vector<double> result = referenceLine(line, width, filter);
    for (int c = 0; c < width; ++c) out.at(r, c) = result[static_cast<std::size_t>(c)];
  }
  return out;
}

inline Plane referenceDown(const Plane& in, int height, Filter filter) {
  Plane out{in.width, height, std::vector<double>(static_cast<std::size_t>(in.width * height))};
  for (int c = 0; c < in.width; ++c) {
    std::vector<double> line(static_cast<std::size_t>(in.height));
    for (int r = 0; r < in.height; ++r) line[static_cast<std::size_t>(r)] = in.at(r, c);
    const std::vector<double> result = referenceLine(line, height, filter);
    for (int r = 0; r < height; ++r) out.at(r, c) = result[static_cast<std::size_t>(r)];
  }
  return out;
}

// The integer a pass down makes of a filtered value: truncated after linear filtering,
// trunc(v + 0.5) otherwise.
inline std::int64_t referenceInteger(double v, Filter filter) {
  return static_cast<std::int64_t>(filter == Filter::kLinear ? v : v + 0.5);
}

// True when v lies so close to where referenceInteger changes that single-precision
// rounding in the kernel (a few units of the last place of v) may land on either side.
inline bool nearIntegerStep(double v, Filter filter) {
  const double x = filter == Filter::kLinear ? v : v + 0.5;
  return std::fabs(x - std::round(x)) < 1e-3 + 1e-6 * std::fabs(x);
}

// The words a pass down stores from three reference channels at (r, c); false when one of
// them lies too near an integer step to tell.
inline bool referenceWords(const std::array<Plane, 3>& down, int r, int c, Filter filter,
                           std::int32_t (&words)[3]) {
  for (int k = 0; k < 3; ++k) {
    if (nearIntegerStep(down[k].at(r, c), filter)) return false;
    words[k] = static_cast<std::int32_t>(referenceInteger(down[k].at(r, c), filter));
  }
  return true;
}

// What a pass down stores for a flat value v: trunc(v + 0.5) after area filtering takes a
// negative value one step toward zero (-100 gives -99).
inline std::int32_t storedConstant(std::int32_t v, Filter down) {
  return down == Filter::kArea && v < 0 ? v + 1 : v;
}

// A pass and the filter it applies, for tables of chains.
struct Pass {
  Filter filter;
  parallelsdk::xKernelBody body;
};
inline constexpr Pass kYccAcrossPasses[] = {
    {Filter::kArea, parallelsdk::kernels::yccAreaDownscaleKernel},
    {Filter::kLinear, parallelsdk::kernels::yccLinearToFloatKernel}};
inline constexpr Pass kMaskDownPasses[] = {
    {Filter::kArea, parallelsdk::kernels::areaResampleRgba8Kernel},
    {Filter::kLinear, parallelsdk::kernels::linearResampleRgba8Kernel}};

// Scales and sizes every chain is run at: shrinking (also past the three-sample window),
// enlarging, unchanged, mixed, and from a single pixel.
struct ChainSize {
  int sourceWidth, sourceHeight, width, height;
};
inline constexpr ChainSize kChainSizes[] = {
    {13, 9, 5, 4}, {13, 9, 29, 17}, {8, 8, 2, 2}, {3, 3, 2, 2},
    {7, 5, 7, 5},  {10, 10, 3, 7},  {1, 1, 4, 3}, {16, 12, 15, 11},
};

// "13x9 to 5x4", for failure messages.
inline std::string sizeName(const ChainSize& size) {
  return std::to_string(size.sourceWidth) + "x" + std::to_string(size.sourceHeight) + " to " +
         std::to_string(size.width) + "x" + std::to_string(size.height);
}

// "area across, linear down, 13x9 to 5x4".
inline std::string chainName(Filter across, Filter down, const ChainSize& size) {
  return std::string(filterName(across)) + " across, " + filterName(down) + " down, " +
         sizeName(size);
}

// Seeded generator for the oracle images.
inline std::mt19937 testRandom() { return std::mt19937(20240917); }

// A YCC image of random 8-bit colours with its channels as reference planes: signed luma,
// Cr, Cb and the 16-bit alpha.
struct YccTestImage {
  HostImage<parallelsdk::kernels::YccPixel> image;
  std::array<Plane, 4> planes;
};

inline YccTestImage randomYccImage(int width, int height, std::mt19937& random) {
  using parallelsdk::kernels::YccPixel;
  YccTestImage out{HostImage<YccPixel>(width, height), {}};
  for (Plane& p : out.planes) p = Plane{width, height, {}};
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const YccPixel p = parallelsdk::kernels::encodeYcc8(
          static_cast<std::int32_t>(random() & 255), static_cast<std::int32_t>(random() & 255),
          static_cast<std::int32_t>(random() & 255), static_cast<std::int32_t>(random() & 255));
      out.image.at(r, c) = p;
      const int a15 = p.alphaSign & 0x7FFF;
      const double channels[4] = {static_cast<double>(parallelsdk::kernels::signedLuma(p)),
                                  static_cast<double>(p.cr), static_cast<double>(p.cb),
                                  static_cast<double>(((a15 << 1) & 0xFFFF) | (a15 & 1))};
      for (int k = 0; k < 4; ++k) out.planes[k].v.push_back(channels[k]);
    }
  }
  return out;
}

}  // namespace qv::test
