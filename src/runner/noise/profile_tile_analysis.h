// Copyright Quorvane. All rights reserved.
// The noise measure of one tile of an image pyramid, on every level.
//
// The tile is cut into 8 x 8 blocks. A block is flat when the mean brightness around its
// sample points hardly varies and its pixel-to-pixel steps are uniform; its steps are then
// noise rather than texture. Flat blocks are measured (largest steps to the neighbours of
// each sample point), and per luma band and channel (0 luma, 1 red difference, 2 blue
// difference) the weighted median of the block measures is kept. Pixels are read halved.
// When a channel finds no flat block the limits are relaxed, at most twice. Everything is
// computed from the arguments alone, so tiles can be analysed on threads of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/noise/noise_profile.h"
#include "runner/noise/tile_grid.h"

namespace parallelsdk {
class xPyramid;
}  // namespace parallelsdk

namespace mz {

// One 8 x 8 block of a tile, in tile pixels; x1 and y1 are exclusive.
struct BlockRect {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
};

// What one tile found on one level, per band and channel.
struct TileLevelStats {
  std::int32_t value[kNoiseProfileBands][kNoiseProfileChannels] = {};  // sum of L x median
  std::int32_t weight[kNoiseProfileBands][kNoiseProfileChannels] = {};  // sum of L
  // Sum of L, limited to kLumaCountLimit for luma and kColorCountLimit for the colours.
  std::int32_t count[kNoiseProfileBands][kNoiseProfileChannels] = {};
};

inline constexpr std::int32_t kLumaCountLimit = 16383;
inline constexpr std::int32_t kColorCountLimit = 32767;

// One record per pyramid level, level 0 first; zero for levels the tile does not reach.
struct TileProfile {
  TileLevelStats levels[kNoiseProfileLevels] = {};
};

// The tile (column, row) of a grid of tileWidth x tileHeight over level 0, and the tiles
// of half, quarter ... that size over the coarser levels. A null pyramid gives zeros.
TileProfile analyzeProfileTile(const parallelsdk::xPyramid* pyramid, std::uint64_t tileWidth,
                               std::uint64_t tileHeight, std::uint64_t column, std::uint64_t row,
                               bool lumaOnly);

// One level of one tile over the given blocks.
TileLevelStats analyzeTileLevel(const TileGrid& grid, std::uint64_t column, std::uint64_t row,
                                std::int32_t level, bool lumaOnly,
                                const std::vector<BlockRect>& blocks);

// Sorts values[first .. last] into descending order; the two companions' entries move with
// their values. Equal values may end in any order.
void sortDescendingWithCompanions(std::int32_t* values, std::int32_t* companion1,
                                  std::int32_t* companion2, std::int64_t first, std::int64_t last);

}  // namespace mz
