// Copyright Quorvane. All rights reserved.
// The noise draws from one Mersenne Twister per frame, seeded from the sequence's seed and
// the frame number together, so neighbouring frames never share a stream.
#include "tools/demoframes/noise.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace qv::demoframes {

png::RgbaImage withNoise(const png::RgbaImage& clean, double sigma, std::uint32_t seed, int frame) {
  png::RgbaImage noisy = clean;
  if (sigma <= 0.0) return noisy;
  std::seed_seq seeds{seed, static_cast<std::uint32_t>(frame)};
  std::mt19937 engine(seeds);
  std::normal_distribution<double> noise(0.0, sigma);
  for (std::size_t i = 0; i < noisy.pixels.size(); ++i) {
    if (i % 4 == 3) continue;
    const double value = noisy.pixels[i] + noise(engine);
    noisy.pixels[i] = static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
  }
  return noisy;
}

}  // namespace qv::demoframes
