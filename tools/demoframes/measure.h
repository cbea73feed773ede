// Copyright Quorvane. All rights reserved.
// How far a frame is from its clean original: the noise left on the flat patches and the
// peak signal-to-noise ratio over the whole frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/demoframes/flat_regions.h"
#include "tools/png/png_io.h"

namespace qv::demoframes {

struct Measurement {
  // Standard deviation, in 8-bit code values, of the difference test - clean around its
  // mean within each flat region and colour channel, pooled over all of them. A uniform
  // shift of a patch is no noise; it shows in the PSNR.
  double noiseSigma = 0.0;
  // 10 log10(255^2 / mean squared difference) over every colour channel of every pixel;
  // infinite when the colours are identical. Alpha is not compared.
  double psnr = 0.0;
};

// None, with a message, when the frames differ in size, there is no flat region or a
// region does not lie inside the frames.
std::optional<Measurement> measure(const png::RgbaImage& clean, const png::RgbaImage& test,
                                   const std::vector<Rect>& flat, std::string& error);

}  // namespace qv::demoframes
