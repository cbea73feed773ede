// Copyright Quorvane. All rights reserved.
// The tiling of a host-memory working-format image into fixed-size tiles, for statistics
// that run one thread per tile.
//
// A grid holds only a weak reference to its image: it never keeps the image alive, and a
// grid whose image is gone has no tiles. The last column and the last row absorb a
// remainder of at most half a tile, so an edge tile can be up to one and a half tiles
// long; a larger remainder is a tile of its own, and an image smaller than a tile is one
// tile. Views are plain values that several threads may read at once.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "compute/image_desc.h"
#include "kernels/ycc_codec.h"

namespace parallelsdk {
class xImage;
}  // namespace parallelsdk

namespace mz {

// One tile of an image: its rectangle in image pixels and what is needed to address the
// image's rows. planeData is null when the image has no host storage that holds every
// row its descriptor addresses; such a tile reads as zero pixels.
struct TileView {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  std::uint64_t x = 0;
  std::uint64_t y = 0;
  std::array<const std::uint8_t*, 1> planeData{};
  std::int32_t allocatedRows = 0;
  parallelsdk::xImageDesc desc;

  // The tile's first pixel in tile row r (image row y + r), through the image's row
  // addressing; null for a row outside the image or when there are no pixels to read,
  // which the caller takes as a row of zero pixels.
  const parallelsdk::kernels::YccPixel* row(std::uint64_t r) const;
};

struct TileCounts {
  std::uint64_t columns = 0;
  std::uint64_t rows = 0;

  friend bool operator==(const TileCounts&, const TileCounts&) = default;
};

class TileGrid {
 public:
  TileGrid(std::uint64_t tileWidth, std::uint64_t tileHeight,
           std::weak_ptr<parallelsdk::xImage> image);

  // (0, 0) when a tile size is 0, the image is gone or it has no rows or no columns.
  TileCounts counts() const;
  // The empty view outside the grid or on a grid without tiles.
  TileView tile(std::uint64_t column, std::uint64_t row) const;

 private:
  TileCounts countsOf(const parallelsdk::xImageDesc& desc) const;

  std::uint64_t _tileWidth;
  std::uint64_t _tileHeight;
  std::weak_ptr<parallelsdk::xImage> _image;
};

}  // namespace mz
