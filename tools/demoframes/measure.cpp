// Copyright Quorvane. All rights reserved.
// Noise and PSNR of a frame against its clean original.
#include "tools/demoframes/measure.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace qv::demoframes {
namespace {

// Compares two frames through the signed difference test minus clean in each colour channel.
// measure checks the sizes first and each region before reading its pixels, then pools the squared
// deviations into one noise figure and takes the PSNR over the whole frame. The helpers do no
// bounds checks, so they depend on that order.
constexpr int kColourChannels = 3;

int difference(const png::RgbaImage& clean, const png::RgbaImage& test, int x, int y, int channel) {
  // The clean frame's width serves both images, which holds only for equal sizes. Widening y first
  // keeps the product out of int.
  const std::size_t i = (static_cast<std::size_t>(y) * clean.width + x) * 4 + channel;
  return static_cast<int>(test.pixels[i]) - static_cast<int>(clean.pixels[i]);
}

// Refusing empty rectangles also keeps the divisions by a region's area away from zero.
bool inside(const Rect& r, const png::RgbaImage& image) {
  return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= image.width &&
         r.y + r.height <= image.height;
}

// Sum of squared deviations from the mean difference within one region and channel.
double squaredDeviations(const png::RgbaImage& clean, const png::RgbaImage& test, const Rect& r, int channel) {
  double sum = 0.0;
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) sum += difference(clean, test, x, y, channel);
  }
  // Differences of 3, 5, 3 and 5 have mean 4 and squared deviations summing to 4, so sigma is 1
  // over four samples.
  const double mean = sum / (static_cast<double>(r.width) * r.height);
  double squares = 0.0;
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      const double d = difference(clean, test, x, y, channel) - mean;
      squares += d * d;
    }
  }
  return squares;
}

double psnrOf(const png::RgbaImage& clean, const png::RgbaImage& test) {
  double squares = 0.0;
  for (int y = 0; y < clean.height; ++y) {
    for (int x = 0; x < clean.width; ++x) {
      for (int c = 0; c < kColourChannels; ++c) {
        const double d = difference(clean, test, x, y, c);
        squares += d * d;
      }
    }
  }
  // Identical colours sum to exactly 0, and the division below would have a zero divisor. A
  // difference of 1 everywhere gives 48.13 dB.
  if (squares == 0.0) return std::numeric_limits<double>::infinity();
  const double mse = squares / (static_cast<double>(clean.width) * clean.height * kColourChannels);
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

std::optional<Measurement> measure(const png::RgbaImage& clean, const png::RgbaImage& test,
                                   const std::vector<Rect>& flat, std::string& error) {
  if (clean.width != test.width || clean.height != test.height) {
    error = fmt::format("the frames differ in size: {}x{} and {}x{}", clean.width, clean.height, test.width,
                        test.height);
    return std::nullopt;
  }
  if (flat.empty()) {
    error = "no flat region to measure the noise over";
    return std::nullopt;
  }
  double squares = 0.0;
  double samples = 0.0;
  for (const Rect& r : flat) {
    if (!inside(r, clean)) {
      error = fmt::format("the flat region {} {} {} {} is not inside the {}x{} frame", r.x, r.y, r.width, r.height,
                          clean.width, clean.height);
      return std::nullopt;
    }
    for (int c = 0; c < kColourChannels; ++c) squares += squaredDeviations(clean, test, r, c);
    // Counting samples weights each region by its area, so a large patch counts for more than a
    // small one.
    samples += static_cast<double>(r.width) * r.height * kColourChannels;
  }
  return Measurement{std::sqrt(squares / samples), psnrOf(clean, test)};
}

}  // namespace qv::demoframes
