// Copyright Quorvane. All rights reserved.
#include "runner/noise/tile_grid.h"

#include <algorithm>
#include <utility>

#include "compute/buffer.h"
#include "compute/image.h"

namespace mz {
namespace {

using parallelsdk::xImage;
using parallelsdk::xImageDesc;
using parallelsdk::kernels::YccPixel;

// Tiles along an axis of `size` pixels: whole tiles, plus one for a remainder of more
// than half a tile; an axis shorter than a tile is one tile and an empty axis none.
std::uint64_t tilesAlong(std::int32_t size, std::uint64_t tile) {
  if (size <= 0) return 0;
  const auto s = static_cast<std::uint64_t>(size);
  std::uint64_t n = s / tile;
  if (s < tile || s % tile > tile / 2) ++n;
  return n;
}

// The host bytes of the image's storage when they hold every pixel its descriptor
// addresses, read as working-format pixels; null otherwise (no storage, device memory, a
// buffer shorter than the rows, a negative column offset).
const std::uint8_t* readableBytes(const xImage& image) {
  if (!image.storage()) return nullptr;
  const std::unique_ptr<parallelsdk::xBuffer> view = image.storage()->view();
  if (!view || view->data() == nullptr) return nullptr;
  const xImageDesc& d = image.desc();
  if (d.width <= 0 || d.height <= 0 || d.x < 0) return nullptr;
  // Row offsets run monotonically from the first row to the last, in either direction,
  // so those two rows bound every row.
  const std::int64_t first = parallelsdk::rowOffset(d, 0);
  const std::int64_t last = parallelsdk::rowOffset(d, d.height - 1);
  const std::int64_t rowEnd =
      (static_cast<std::int64_t>(d.x) + d.width) * static_cast<std::int64_t>(sizeof(YccPixel));
  if (std::min(first, last) < 0) return nullptr;
  if (static_cast<std::uint64_t>(std::max(first, last) + rowEnd) > view->size()) return nullptr;
  return static_cast<const std::uint8_t*>(view->data());
}

}  // namespace

const YccPixel* TileView::row(std::uint64_t r) const {
  if (planeData[0] == nullptr || desc.height <= 0) return nullptr;
  const auto imageHeight = static_cast<std::uint64_t>(desc.height);
  if (y >= imageHeight || r >= imageHeight - y) return nullptr;
  parallelsdk::TImageInfo info;
  info.data = reinterpret_cast<std::uint64_t>(planeData[0]);
  info.allocatedRows = allocatedRows;
  info.desc = desc;
  const YccPixel* pixels = info.row<YccPixel>(static_cast<std::int32_t>(y + r));
  return pixels == nullptr ? nullptr : pixels + x;
}

TileGrid::TileGrid(std::uint64_t tileWidth, std::uint64_t tileHeight, std::weak_ptr<xImage> image)
    : _tileWidth(tileWidth), _tileHeight(tileHeight), _image(std::move(image)) {}

TileCounts TileGrid::countsOf(const xImageDesc& desc) const {
  if (_tileWidth == 0 || _tileHeight == 0) return {};
  const TileCounts n{tilesAlong(desc.width, _tileWidth), tilesAlong(desc.height, _tileHeight)};
  if (n.columns == 0 || n.rows == 0) return {};
  return n;
}

TileCounts TileGrid::counts() const {
  const std::shared_ptr<xImage> image = _image.lock();
  return image ? countsOf(image->desc()) : TileCounts{};
}

TileView TileGrid::tile(std::uint64_t column, std::uint64_t row) const {
  const std::shared_ptr<xImage> image = _image.lock();
  if (!image) return {};
  const xImageDesc& desc = image->desc();
  const TileCounts n = countsOf(desc);
  if (column >= n.columns || row >= n.rows) return {};
  TileView view;
  view.x = column * _tileWidth;
  view.y = row * _tileHeight;
  view.width =
      column + 1 == n.columns ? static_cast<std::uint64_t>(desc.width) - view.x : _tileWidth;
  view.height = row + 1 == n.rows ? static_cast<std::uint64_t>(desc.height) - view.y : _tileHeight;
  view.planeData[0] = readableBytes(*image);
  view.allocatedRows = image->allocatedRows();
  view.desc = desc;
  return view;
}

}  // namespace mz
