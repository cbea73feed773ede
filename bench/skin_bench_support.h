// Copyright Quorvane. All rights reserved.
// What the skin kernel benchmarks share: working frames of seeded noise.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "compute/image.h"

namespace vl::bench {

// A working image of seeded noise around a luma ramp.
inline void fillYcc(parallelsdk::xImage& image, unsigned seed) {
  const parallelsdk::xImageDesc& d = image.desc();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-1500, 1500);
  std::vector<std::int16_t> words(static_cast<std::size_t>(d.pitch / 2) * d.height);
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      std::int16_t* p = words.data() + static_cast<std::size_t>(d.pitch / 2) * y + 4 * x;
      p[0] = static_cast<std::int16_t>(std::clamp(x * 43983 / d.width + noise(random), 0, 43983));
      p[1] = 0x7FFF;
      p[2] = static_cast<std::int16_t>(noise(random));
      p[3] = static_cast<std::int16_t>(noise(random));
    }
  }
  image.write(words.data(), words.size() * 2);
}

}  // namespace vl::bench
