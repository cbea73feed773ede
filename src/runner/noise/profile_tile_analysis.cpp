// Copyright Quorvane. All rights reserved.
#include "runner/noise/profile_tile_analysis.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "compute/image.h"
#include "compute/pyramid.h"
#include "kernels/ycc_codec.h"

namespace mz {
namespace {

using parallelsdk::kernels::signedLuma;
using parallelsdk::kernels::YccPixel;

// Estimates the noise of one tile on each pyramid level by looking for flat blocks and measuring
// the pixel steps inside them. analyzeProfileTile lays out the blocks of a level and hands them to
// analyzeTileLevel, which goes over them in up to three passes with widening limits. In a pass a
// block gets its brightness band from blockBand and its step statistics from measurePoints, and
// what passes the limits is stored in BlockChannels. Only after the passes does addChannelMedians
// reduce those arrays to the level's totals, since it reorders them and block indices no longer
// hold afterwards.
constexpr std::int32_t kBlockSize = 8;
// Capacity of the per-point arrays, enough for every pixel of an 8 x 8 block. The sampling steps
// in use need far less: step 4 gives 4 points and step 3 gives 9.
constexpr std::int32_t kMaxSamplePoints = 64;
constexpr std::int32_t kChannels = kNoiseProfileChannels;
constexpr std::int32_t kBands = kNoiseProfileBands;

// Neighbour directions: the diagonals, then the verticals and horizontals.
constexpr std::array<std::array<std::int32_t, 2>, 8> kDirections = {
    {{-1, -1}, {1, 1}, {-1, 1}, {1, -1}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}}};
// Coarser levels have less noise per step: the deviation limits shrink with the level.
// Levels past the table keep the last entry, so their limits never fall to zero.
constexpr std::array<std::int32_t, 6> kLumaShift = {0, 2, 3, 3, 4, 5};
constexpr std::array<std::int32_t, 6> kColorShift = {0, 0, 1, 2, 3, 4};
// Indexed by pass - 1, so each further pass accepts less uniform steps. The level's shift is
// applied on top: in pass 1 on level 2 the luma limit is 192 >> 3 = 24.
constexpr std::array<std::int32_t, 3> kLumaDeviationLimit = {192, 220, 256};
constexpr std::array<std::int32_t, 3> kColorDeviationLimit = {256, 384, 512};
// Colour steps are taken at this distance on every level and in every pass, unlike the luma
// distance, which varies.
constexpr std::int32_t kColorNeighbourDistance = 3;
constexpr std::int32_t kMaxLumaWeight = 2048;

// The level must not be negative, as only the upper end is limited here.
std::int32_t shiftOf(const std::array<std::int32_t, 6>& table, std::int32_t level) {
  return table[static_cast<std::size_t>(std::min<std::int32_t>(level, 5))];
}

// The halved words of a pixel: luma with its sign, then the two colour differences.
struct Halved {
  std::int32_t y = 0;
  std::int32_t v = 0;
  std::int32_t u = 0;
};

// Bounds and halved pixel access for one tile, in tile coordinates. It keeps a reference to the
// view, so the view must outlive it.
class TilePixels {
 public:
  explicit TilePixels(const TileView& view)
      : _view(view),
        _width(static_cast<std::int32_t>(view.width)),
        _height(static_cast<std::int32_t>(view.height)) {}

  std::int32_t width() const { return _width; }
  std::int32_t height() const { return _height; }
  bool inside(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < _width && y < _height;
  }
  // A row the image cannot address reads as zero pixels.
  Halved at(std::int32_t x, std::int32_t y) const {
    // The column is not checked here, so callers ask inside() first. Only a missing row is caught,
    // by the null test below.
    const YccPixel* row = _view.row(static_cast<std::uint64_t>(y));
    if (row == nullptr) return {};
    const YccPixel& p = row[x];
    return Halved{signedLuma(p) / 2, p.cr / 2, p.cb / 2};
  }

 private:
  const TileView& _view;
  std::int32_t _width;
  std::int32_t _height;
};

// The division truncates towards zero, and an empty set has mean 0, so callers need no test of
// their own before dividing.
std::int32_t meanOf(std::int64_t sum, std::int64_t n) {
  return n > 0 ? static_cast<std::int32_t>(sum / n) : 0;
}

// Largest step and the mean absolute deviation of the steps from their mean.
struct StepStats {
  std::int32_t largest = 0;
  std::int32_t deviation = 0;
};

// Steps are absolute differences, so starting the largest at 0 is correct. Steps 4, 8, 6, 2 have
// mean 5 and distances 1, 3, 1, 3 from it, giving largest 8 and deviation 2. With n = 0 both
// results are 0.
StepStats stepStats(const std::int32_t* steps, std::int32_t n) {
  StepStats out;
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    out.largest = std::max(out.largest, steps[i]);
    sum += steps[i];
  }
  const std::int32_t mean = meanOf(sum, n);
  std::int64_t spread = 0;
  for (std::int32_t i = 0; i < n; ++i) spread += std::abs(steps[i] - mean);
  out.deviation = meanOf(spread, n);
  return out;
}

// Mean absolute deviation of n values from their integer mean.
std::int32_t spreadOf(const std::int32_t* values, std::int32_t n) {
  // Summed in 64 bits so that the total cannot overflow before the division.
  const std::int64_t sum = std::accumulate(values, values + n, std::int64_t{0});
  const std::int32_t mean = meanOf(sum, n);
  std::int64_t spread = 0;
  for (std::int32_t i = 0; i < n; ++i) spread += std::abs(values[i] - mean);
  return meanOf(spread, n);
}

// Per sample point of a block.
struct SamplePoints {
  std::int32_t n = 0;
  std::array<std::int32_t, kMaxSamplePoints> lumaLargest{};
  std::array<std::int32_t, kMaxSamplePoints> meanNeighbour{};
  std::array<std::int32_t, kMaxSamplePoints> lumaDeviation{};
  std::array<std::int32_t, kMaxSamplePoints> colorLargest[2]{};
  std::array<std::int32_t, kMaxSamplePoints> colorDeviation[2]{};
};

// The band of the mean halved luma around the block's sample points; -1 when there is
// no pixel. A mean below zero is black (band 0) and one past the last band white.
std::int32_t blockBand(const TilePixels& pixels, const BlockRect& block, std::int32_t step) {
  std::int64_t sum = 0;
  std::int64_t count = 0;
  // Averages the 3 x 3 window around each sample point. Windows may reach past the block into its
  // neighbours but not past the tile, where pixels are left out of both sum and count.
  for (std::int32_t y = block.y0; y < block.y1; y += step) {
    for (std::int32_t x = block.x0; x < block.x1; x += step) {
      for (std::int32_t ny = y - 1; ny <= y + 1; ++ny) {
        for (std::int32_t nx = x - 1; nx <= x + 1; ++nx) {
          if (!pixels.inside(nx, ny)) continue;
          sum += pixels.at(nx, ny).y;
          ++count;
        }
      }
    }
  }
  if (count == 0) return -1;
  // A band spans 2048 halved luma levels: a mean of 5000 falls in band 2. The shift keeps the
  // sign, so a negative mean stays negative until the clamp lifts it to 0.
  return std::clamp(static_cast<std::int32_t>(sum / count) >> 11, 0, kBands - 1);
}

// Fills one slot per sample point with the steps to its up to eight neighbours. Neighbours outside
// the tile are skipped, so points at the tile's edge rest on fewer steps.
void measurePoints(const TilePixels& pixels, const BlockRect& block, std::int32_t step,
                   std::int32_t lumaDistance, bool lumaOnly, SamplePoints& out) {
  out.n = 0;
  for (std::int32_t y = block.y0; y < block.y1; y += step) {
    for (std::int32_t x = block.x0; x < block.x1; x += step) {
      if (!pixels.inside(x, y) || out.n == kMaxSamplePoints) continue;
      const Halved c = pixels.at(x, y);
      std::array<std::int32_t, 8> steps{};
      std::int64_t neighbourSum = 0;
      std::int32_t found = 0;
      for (const auto& [dx, dy] : kDirections) {
        const std::int32_t nx = x + lumaDistance * dx;
        const std::int32_t ny = y + lumaDistance * dy;
        if (!pixels.inside(nx, ny)) continue;
        const std::int32_t n = pixels.at(nx, ny).y;
        // Found steps are packed at the front of the array, because stepStats reads the first
        // found entries.
        steps[static_cast<std::size_t>(found++)] = std::abs(n - c.y);
        neighbourSum += n;
      }
      // A point without any neighbour takes no slot, so n counts only points that have a luma
      // measure.
      if (found == 0) continue;
      const std::int32_t i = out.n++;
      const StepStats luma = stepStats(steps.data(), found);
      out.lumaLargest[static_cast<std::size_t>(i)] = luma.largest;
      out.meanNeighbour[static_cast<std::size_t>(i)] = meanOf(neighbourSum, found);
      out.lumaDeviation[static_cast<std::size_t>(i)] = luma.deviation;
      // The slot is already complete for luma; the colour arrays keep their old contents and must
      // not be read in this mode.
      if (lumaOnly) continue;
      std::array<std::int32_t, 8> vSteps{};
      std::array<std::int32_t, 8> uSteps{};
      std::int32_t colorFound = 0;
      for (const auto& [dx, dy] : kDirections) {
        const std::int32_t nx = x + kColorNeighbourDistance * dx;
        const std::int32_t ny = y + kColorNeighbourDistance * dy;
        if (!pixels.inside(nx, ny)) continue;
        const Halved n = pixels.at(nx, ny);
        vSteps[static_cast<std::size_t>(colorFound)] = std::abs(n.v - c.v);
        uSteps[static_cast<std::size_t>(colorFound)] = std::abs(n.u - c.u);
        ++colorFound;
      }
      const StepStats v = stepStats(vSteps.data(), colorFound);
      const StepStats u = stepStats(uSteps.data(), colorFound);
      out.colorLargest[0][static_cast<std::size_t>(i)] = v.largest;
      out.colorDeviation[0][static_cast<std::size_t>(i)] = v.deviation;
      out.colorLargest[1][static_cast<std::size_t>(i)] = u.largest;
      out.colorDeviation[1][static_cast<std::size_t>(i)] = u.deviation;
    }
  }
}

// The place-th largest of the values (1 = the largest); equal values count separately.
std::int32_t nthLargest(std::array<std::int32_t, kMaxSamplePoints> values, std::int32_t n,
                        std::int32_t place) {
  std::sort(values.begin(), values.begin() + n, std::greater<>());
  return values[static_cast<std::size_t>(place - 1)];
}

// The blue-difference measure: the mean largest step, except that the darkest bands of
// the coarser levels lean on a high rank of the largest steps, whose mean dark noise
// there underestimates.
std::int32_t blueMeasure(const SamplePoints& points, std::int32_t level, std::int32_t band) {
  const std::int32_t n = points.n;
  const auto& largest = points.colorLargest[1];
  const std::int32_t mean =
      meanOf(std::accumulate(largest.begin(), largest.begin() + n, std::int64_t{0}), n);
  if (level < 1 || band > 1) return mean;
  // The rank grows with the number of points: the largest of up to 3, the second of up to 8, the
  // third beyond that. A full block on a coarser level has 9 points and so uses the third.
  const std::int32_t place = n <= 3 ? 1 : (n <= 8 ? 2 : 3);
  const std::int32_t k = nthLargest(largest, n, place);
  // Band 0 yields the ranked step alone, band 1 the average of it and the mean: k = 40 and mean =
  // 30 give 40 in band 0 and 35 in band 1.
  return ((2 - band) * k + band * mean) >> 1;
}

// With an even count the smaller of the two middle values is taken: 3, 5, 9, 12 gives 5. At least
// one value is required.
std::int32_t lowerMedian(std::array<std::int32_t, kMaxSamplePoints> values, std::int32_t n) {
  std::sort(values.begin(), values.begin() + n);
  return values[static_cast<std::size_t>((n - 1) / 2)];
}

// Per block and channel, what the passes found.
struct BlockChannels {
  std::vector<std::int32_t> band[kChannels];
  std::vector<std::int32_t> measure[kChannels];
  std::vector<std::int32_t> weight[kChannels];
};

// The sum is formed in 64 bits and then limited, so large totals stop at the ends of the 32-bit
// range instead of wrapping.
std::int32_t saturatingAdd(std::int32_t a, std::int64_t b) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      a + b, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The weighted median of every band of one channel into the level's tables.
void addChannelMedians(BlockChannels& blocks, std::int32_t ch,
                       const std::int32_t (&bandWeights)[kBands][kChannels],
                       TileLevelStats& out) {
  auto& measure = blocks.measure[ch];
  auto& weight = blocks.weight[ch];
  auto& band = blocks.band[ch];
  const auto n = static_cast<std::int64_t>(measure.size());
  // One sort serves all bands: the walk below picks out a band's blocks, which are still in
  // descending order. With no blocks the last index is -1 and the sort returns at once.
  sortDescendingWithCompanions(measure.data(), weight.data(), band.data(), 0, n - 1);
  const std::int32_t countLimit = ch == 0 ? kLumaCountLimit : kColorCountLimit;
  for (std::int32_t b = 0; b < kBands; ++b) {
    const std::int32_t total = bandWeights[b][ch];
    if (total <= 0) continue;
    // The band's influence grows with its total weight, but a band with any weight counts at least
    // once: a total of 1000 gives 3, a total of 100 gives 1.
    const std::int32_t l = std::max(total >> 8, 1);
    const std::int32_t half = total >> 1;
    // Only blocks that passed carry weight; their weights add up to the total, so the walk
    // always ends on one of them.
    std::int32_t median = 0;
    std::int64_t running = 0;
    for (std::int64_t i = 0; i < n; ++i) {
      const auto k = static_cast<std::size_t>(i);
      if (band[k] != b || weight[k] <= 0) continue;
      running += weight[k];
      // With measures 90, 70, 50 weighing 300, 400, 300 the half is 500; the running weight
      // reaches 300, then 700, so the median is 70.
      if (running >= half) {
        median = measure[k];
        break;
      }
    }
    out.value[b][ch] = saturatingAdd(out.value[b][ch], std::int64_t{l} * median);
    out.weight[b][ch] = saturatingAdd(out.weight[b][ch], l);
    out.count[b][ch] = std::min(out.count[b][ch] + l, countLimit);
  }
}

}  // namespace

// Sorts a list of indices first and then applies it to all three arrays. The order must be
// complete before any array is rewritten, because the comparison reads the values in place. Values
// 5, 9, 7 give the order 1, 2, 0. Both companions must reach as far as last.
void sortDescendingWithCompanions(std::int32_t* values, std::int32_t* companion1,
                                  std::int32_t* companion2, std::int64_t first, std::int64_t last) {
  if (first < 0 || last <= first) return;
  const auto n = static_cast<std::size_t>(last - first + 1);
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::int32_t* v = values + first;
  std::sort(order.begin(), order.end(), [v](std::size_t a, std::size_t b) { return v[a] > v[b]; });
  for (std::int32_t* array : {values, companion1, companion2}) {
    std::int32_t* base = array + first;
    std::vector<std::int32_t> sorted(n);
    for (std::size_t i = 0; i < n; ++i) sorted[i] = base[order[i]];
    std::copy(sorted.begin(), sorted.end(), base);
  }
}

// A tile outside the grid has an empty view, so no block gets a band and the result stays zero.
TileLevelStats analyzeTileLevel(const TileGrid& grid, std::uint64_t column, std::uint64_t row,
                                std::int32_t level, bool lumaOnly,
                                const std::vector<BlockRect>& blocks) {
  TileLevelStats out;
  const TileView view = grid.tile(column, row);
  const TilePixels pixels(view);
  const std::int32_t step = level == 0 ? 4 : 3;
  const std::size_t blockCount = blocks.size();

  BlockChannels found;
  for (std::int32_t ch = 0; ch < kChannels; ++ch) {
    // Band -1 matches no band and weight 0 marks a block that did not pass, so blocks never filled
    // in are ignored by the median walk.
    found.band[ch].assign(blockCount, -1);
    found.measure[ch].assign(blockCount, 0);
    found.weight[ch].assign(blockCount, 0);
  }
  std::int32_t bandWeights[kBands][kChannels] = {};
  bool lumaFound = false;
  // In a luma-only run the colours count as found from the start, so the test that ends the passes
  // waits for luma alone.
  bool colorFound[2] = {lumaOnly, lumaOnly};
  SamplePoints points;

  for (std::int32_t pass = 1; pass <= 3; ++pass) {
    const std::int32_t lumaDistance = level == 0 ? 2 : (pass == 1 ? 1 : 2);
    // Brightness may vary by less than 512 on level 0 in pass 1, doubling with each pass. The luma
    // bound halves per level while the colour bound doubles; the 0 and 30 keep both shifts within
    // range.
    const std::int32_t lumaBrightness = 1 << std::max(pass + 8 - level, 0);
    const std::int32_t colorBrightness = 1 << std::min(pass + 8 + level, 30);
    const std::int32_t lumaLimit =
        kLumaDeviationLimit[static_cast<std::size_t>(pass - 1)] >> shiftOf(kLumaShift, level);
    const std::int32_t colorLimit =
        kColorDeviationLimit[static_cast<std::size_t>(pass - 1)] >> shiftOf(kColorShift, level);

    for (std::size_t k = 0; k < blockCount; ++k) {
      const std::int32_t band = blockBand(pixels, blocks[k], step);
      if (band < 0) continue;
      for (std::int32_t ch = 0; ch < kChannels; ++ch) found.band[ch][k] = band;
      measurePoints(pixels, blocks[k], step, lumaDistance, lumaOnly, points);
      const std::int32_t n = points.n;
      if (n == 0) continue;
      // The same brightness test value serves luma and colour; only the bounds it is held against
      // differ.
      const std::int32_t brightnessSpread = spreadOf(points.meanNeighbour.data(), n);

      for (std::int32_t c = 0; c < 2 && !lumaOnly; ++c) {
        // Pass 1 takes every flat block. In a later pass the channel closes as soon as one block
        // passes, so relaxed limits add at most one block. As those passes run only for channels
        // without a find, no block's weight enters the total twice.
        if (pass != 1 && colorFound[c]) continue;
        const std::int32_t spread = spreadOf(points.colorDeviation[c].data(), n);
        if (brightnessSpread >= colorBrightness || spread >= colorLimit) continue;
        colorFound[c] = true;
        // Flatter blocks weigh more, and each later pass halves the weight: on level 0 in pass 1
        // the limit is 256, so a spread of 96 gives 160 >> 4 = 10.
        const std::int32_t weight = std::max((colorLimit - spread) >> 4, 1) >> (pass - 1);
        const std::int32_t ch = c + 1;
        found.weight[ch][k] = weight;
        found.measure[ch][k] =
            c == 0 ? meanOf(std::accumulate(points.colorLargest[0].begin(),
                                            points.colorLargest[0].begin() + n, std::int64_t{0}),
                            n)
                   : blueMeasure(points, level, band);
        // Must grow by exactly the weight stored for the block, since addChannelMedians takes half
        // of this total as the point where its walk stops.
        bandWeights[band][ch] += weight;
      }

      // Luma follows the same rule as the colours: all flat blocks in pass 1, and only the first
      // one in a later pass.
      if (pass == 1 || !lumaFound) {
        const std::int32_t spread = spreadOf(points.lumaDeviation.data(), n);
        if (brightnessSpread < lumaBrightness && spread < lumaLimit) {
          lumaFound = true;
          // On level 0 in pass 1 a spread of 42 against the limit 192 gives 4 * 150 = 600. The
          // lower bound of 1 keeps an accepted block from vanishing in the median.
          const std::int32_t weight =
              std::clamp((4 * (lumaLimit - spread)) >> (pass - 1), 1, kMaxLumaWeight);
          found.weight[0][k] = weight;
          found.measure[0][k] = lowerMedian(points.lumaLargest, n);
          bandWeights[band][0] += weight;
        }
      }
    }
    // Further passes run only while some channel has no flat block. A channel still without one
    // after pass 3 keeps zero totals and adds nothing.
    if (lumaFound && colorFound[0] && colorFound[1]) break;
  }

  const std::int32_t channels = lumaOnly ? 1 : kChannels;
  for (std::int32_t ch = 0; ch < channels; ++ch) addChannelMedians(found, ch, bandWeights, out);
  return out;
}

// Uses the same column and row on every level, with the tile size halved each time, so that the
// tile covers about the same part of the picture.
TileProfile analyzeProfileTile(const parallelsdk::xPyramid* pyramid, std::uint64_t tileWidth,
                               std::uint64_t tileHeight, std::uint64_t column, std::uint64_t row,
                               bool lumaOnly) {
  TileProfile out;
  if (pyramid == nullptr || pyramid->levels().empty()) return out;
  const auto& levels = pyramid->levels();
  const TileCounts baseCounts = TileGrid(tileWidth, tileHeight, levels[0]).counts();
  // Limited to the number of records in the result, so a deeper pyramid is read only that far.
  const std::size_t levelCount =
      std::min(levels.size(), static_cast<std::size_t>(kNoiseProfileLevels));
  for (std::size_t g = 0; g < levelCount; ++g) {
    const TileGrid grid(tileWidth >> g, tileHeight >> g, levels[g]);
    const TileCounts counts = grid.counts();
    // Also covers a tile size that has been shifted down to 0, for which the grid reports no
    // tiles.
    if (column >= counts.columns || row >= counts.rows) continue;
    const TileView view = grid.tile(column, row);
    const auto w = static_cast<std::int32_t>(view.width);
    const auto h = static_cast<std::int32_t>(view.height);
    // Large frames have many tiles: level 0 needs only every second or third block.
    const auto step =
        g == 0 ? static_cast<std::int32_t>(
                     std::clamp<std::uint64_t>(baseCounts.columns * baseCounts.rows / 20 + 2, 1, 3))
               : 1;
    std::vector<BlockRect> blocks;
    if (w >= kBlockSize && h >= kBlockSize) {
      // Only whole blocks are laid out. In a tile 20 pixels wide the last 4 columns belong to no
      // block, though they can still serve as neighbours.
      for (std::int32_t r = 0; r < h / kBlockSize; r += step) {
        for (std::int32_t c = 0; c < w / kBlockSize; c += step) {
          const std::int32_t x1 = kBlockSize * c + kBlockSize;
          const std::int32_t y1 = kBlockSize * r + kBlockSize;
          // A block that ends at the tile's edge is cut by one pixel: a tile 16 wide has blocks 0
          // to 8 and 8 to 15, ends exclusive.
          blocks.push_back(BlockRect{kBlockSize * c, kBlockSize * r, x1 >= w ? w - 1 : x1,
                                     y1 >= h ? h - 1 : y1});
        }
      }
    }
    // A level whose tile is under 8 pixels in either direction has no blocks and keeps its zero
    // record.
    if (!blocks.empty()) {
      out.levels[g] = analyzeTileLevel(grid, column, row, static_cast<std::int32_t>(g), lumaOnly,
                                       blocks);
    }
  }
  return out;
}

}  // namespace mz
