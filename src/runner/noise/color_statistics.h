// Copyright Quorvane. All rights reserved.
// Colour statistics of a working-format image in host memory, measured tile by tile on
// one of the launcher's workers per 1024 x 1024 tile: two white-balance ratios and a
// levels gain.
//
// Every second pixel of every second row is decoded to 16-bit RGB and a grey level of
// 0..255. The ratios compare the colour sums weighted by the square of the grey level,
// so bright pixels decide the balance and dark ones count little. The levels gain
// stretches the grey range between the 2.5 % and 97.5 % points of the grey histogram to
// the full range. Whatever cannot be measured stays neutral (1.0), and so does everything
// when a tile worker cannot be started. The workers are started and joined within the
// call, and the tiles are summed in tile order, so the result does not depend on how the
// workers were scheduled. Nothing here throws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace parallelsdk {
class xImage;
}  // namespace parallelsdk

namespace mz {

struct ColorStatistics {
  float greenOverBlue = 1.0f;
  float greenOverRed = 1.0f;
  // 1.0 when the histogram was not asked for.
  float levelGain = 1.0f;

  friend bool operator==(const ColorStatistics&, const ColorStatistics&) = default;
};
static_assert(sizeof(ColorStatistics) == 12);

using GreyHistogram = std::array<std::uint64_t, 256>;

// The levels mapping v -> offset + gain x v that stretches the clipped grey range to
// 0..255.
struct Levels {
  float offset = 0.0f;
  float gain = 1.0f;
};

// The statistics of `image` (host memory, working format). (1, 1, 1) for a null image, one
// without host pixels to read, or when a tile worker could not be started.
ColorStatistics measureColorStatistics(const std::shared_ptr<parallelsdk::xImage>& image,
                                       bool withHistogram);

// The clipped range runs from the first bin whose cumulative count reaches 2.5 % of the
// samples to the last bin whose cumulative count is still below 97.5 %. When that range
// is empty or reversed (an image of one grey, no samples at all) the gain is 1 and the
// offset still moves the low point to 0.
Levels levelsFromHistogram(const GreyHistogram& histogram);

}  // namespace mz
