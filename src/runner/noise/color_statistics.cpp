// Copyright Quorvane. All rights reserved.
#include "runner/noise/color_statistics.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "compute/cpu_workers.h"
#include "compute/image.h"
#include "kernels/ycc_codec.h"
#include "runner/noise/tile_grid.h"

namespace mz {
namespace {

using parallelsdk::xImage;
using parallelsdk::kernels::decodeYcc;
using parallelsdk::kernels::Rgb16;
using parallelsdk::kernels::YccPixel;

constexpr std::uint64_t kTileSize = 1024;

// What one tile worker measures; each worker writes only its own record.
struct TileColorRecord {
  GreyHistogram histogram{};
  // Colour sums weighted by grey^2 / 256.
  double blue = 0.0;
  double green = 0.0;
  double red = 0.0;
};

std::int32_t greyLevel(const Rgb16& rgb) {
  return std::clamp(((rgb.r + rgb.g + rgb.b) / 3) >> 8, 0, 255);
}

void measureTile(const TileGrid& grid, TileCounts counts, std::uint64_t tileNumber,
                 TileColorRecord& out) {
  const TileView view = grid.tile(tileNumber % counts.columns, tileNumber / counts.columns);
  // Plain locals, so the sums stay in registers while the histogram is counted.
  GreyHistogram histogram{};
  double blue = 0.0;
  double green = 0.0;
  double red = 0.0;
  for (std::uint64_t r = 0; r < view.height; r += 2) {
    const YccPixel* pixels = view.row(r);
    if (pixels == nullptr) {  // zero pixels: grey 0, no weight
      histogram[0] += (view.width + 1) / 2;
      continue;
    }
    for (std::uint64_t c = 0; c < view.width; c += 2) {
      const Rgb16 rgb = decodeYcc(pixels[c]);
      const std::int32_t grey = greyLevel(rgb);
      ++histogram[static_cast<std::size_t>(grey)];
      const double weight = static_cast<double>(grey) * grey / 256.0;
      blue += rgb.b * weight;
      green += rgb.g * weight;
      red += rgb.r * weight;
    }
  }
  out.histogram = histogram;
  out.blue = blue;
  out.green = green;
  out.red = red;
}

// The records of every tile, measured on one worker per tile; none when a worker could not
// be started.
std::optional<std::vector<TileColorRecord>> measureTiles(const TileGrid& grid, TileCounts counts) {
  const std::uint64_t tileCount = counts.columns * counts.rows;
  std::vector<TileColorRecord> records(tileCount);
  const auto tileWorkers = static_cast<std::uint32_t>(tileCount);
  if (!parallelsdk::runTasks(tileCount, tileWorkers, [&](std::uint64_t k) {
        measureTile(grid, counts, k, records[k]);
      })) {
    return std::nullopt;
  }
  return records;
}

ColorStatistics computeTiledColorStatistics(const std::shared_ptr<xImage>& image,
                                            bool withHistogram) {
  ColorStatistics result;
  if (!image) return result;
  const TileGrid grid(kTileSize, kTileSize, image);
  const TileCounts counts = grid.counts();
  // No pixels, or none in host memory that can be read: nothing to measure.
  if (counts.columns == 0 || grid.tile(0, 0).planeData[0] == nullptr) return result;

  const std::optional<std::vector<TileColorRecord>> measured = measureTiles(grid, counts);
  if (!measured) return result;
  const std::vector<TileColorRecord>& records = *measured;

  double blue = 0.0;
  double green = 0.0;
  double red = 0.0;
  for (const TileColorRecord& record : records) {
    blue += record.blue;
    green += record.green;
    red += record.red;
  }
  if (red > 0.0 && blue > 0.0) {
    result.greenOverBlue = static_cast<float>(green / blue);
    result.greenOverRed = static_cast<float>(green / red);
  }

  if (withHistogram) {
    GreyHistogram histogram{};
    for (const TileColorRecord& record : records) {
      for (std::size_t bin = 0; bin < histogram.size(); ++bin) {
        histogram[bin] += record.histogram[bin];
      }
    }
    const Levels levels = levelsFromHistogram(histogram);
    result.levelGain = (levels.offset + 256.0f) * levels.gain / 256.0f;
  }
  return result;
}

}  // namespace

ColorStatistics measureColorStatistics(const std::shared_ptr<xImage>& image, bool withHistogram) {
  return computeTiledColorStatistics(image, withHistogram);
}

Levels levelsFromHistogram(const GreyHistogram& histogram) {
  GreyHistogram cumulative;
  std::partial_sum(histogram.begin(), histogram.end(), cumulative.begin());
  const auto samples = static_cast<float>(cumulative.back());
  const float clip = samples / 100.0f * 5.0f * 0.5f;

  // The bounds are tested before the bins are read: with no samples, or all of them in
  // bin 0, the high point runs off the bottom of the histogram.
  std::int32_t low = 0;
  while (low < 256 && static_cast<float>(cumulative[static_cast<std::size_t>(low)]) < clip) {
    ++low;
  }
  std::int32_t high = 255;
  while (high >= 0 &&
         static_cast<float>(cumulative[static_cast<std::size_t>(high)]) >= samples - clip) {
    --high;
  }

  const std::int32_t range = high - low;
  Levels levels;
  levels.gain = range > 0 ? 255.0f / static_cast<float>(range) : 1.0f;
  levels.offset = -static_cast<float>(low) * levels.gain;
  return levels;
}

}  // namespace mz
