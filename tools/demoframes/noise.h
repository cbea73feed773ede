// Copyright Quorvane. All rights reserved.
// Additive Gaussian noise for the demo sequences.
#pragma once

#include <cstdint>

#include "tools/png/png_io.h"

namespace qv::demoframes {

// `clean` with independent Gaussian noise of standard deviation `sigma` (in 8-bit code
// values) added to each colour channel of each pixel, rounded and clipped to 0..255; alpha
// is kept. The noise depends only on `seed` and `frame`: each frame of a sequence gets its
// own, and the same seed gives the same sequence again.
png::RgbaImage withNoise(const png::RgbaImage& clean, double sigma, std::uint32_t seed, int frame);

}  // namespace qv::demoframes
