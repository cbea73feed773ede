// Copyright Quorvane. All rights reserved.
#include "runner/noise/tile_grid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "compute/buffer.h"
#include "runner/noise/ycc_test_image.h"

namespace mz {
namespace {

using parallelsdk::xDataBuffer;
using parallelsdk::xImage;
using parallelsdk::xImageDesc;
using test::YccPixel;

// Lays a TileGrid over small test images and checks the tile rectangles it derives and the pixel
// rows a TileView reaches through them. A grid is built from a tile size and an image, counts()
// gives its columns and rows, and tile() returns a view holding the rectangle, the image's
// descriptor and the storage pointer. The view applies those offsets when row() is called. Where
// there is no tile to give, the view must equal a default-made one, which is what this helper
// tests.
bool isEmptyView(const TileView& v) {
  return v.width == 0 && v.height == 0 && v.x == 0 && v.y == 0 && v.planeData[0] == nullptr &&
         v.allocatedRows == 0 && v.desc == xImageDesc{};
}

std::shared_ptr<xImage> blankImage(std::int32_t width, std::int32_t height) {
  return test::uniformImage(width, height, test::ycc(0, 0, 0));
}

TEST(TileGrid, CountsAndEdgeTilesAbsorbAtMostHalfATile) {
  struct Case {
    std::int32_t width, height;
    std::uint64_t tileWidth, tileHeight;
    std::vector<std::uint64_t> widths, heights;
  };
  // A remainder of at most half a tile joins the last full tile, and a larger one becomes a tile
  // of its own. For width 2500, 2500 - 2 * 1024 = 452 is below 512, so the second tile is 1024 +
  // 452 = 1476 wide; for 2600 the remainder 552 stands alone. An image smaller than one tile has
  // nothing to join and is a single tile.
  for (const Case& c : std::vector<Case>{
           {2500, 1000, 1024, 1024, {1024, 1476}, {1000}},
           {2600, 1000, 1024, 1024, {1024, 1024, 552}, {1000}},
           {500, 300, 1024, 1024, {500}, {300}},
           {2048, 1536, 1024, 1024, {1024, 1024}, {1536}},  // exactly half: absorbed
           {2048, 1537, 1024, 1024, {1024, 1024}, {1024, 513}},
           {3840, 2160, 1024, 1024, {1024, 1024, 1024, 768}, {1024, 1136}},
           {40, 20, 16, 8, {16, 24}, {8, 12}},
           {1, 1, 1, 1, {1}, {1}},
       }) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const auto image = blankImage(c.width, c.height);
    const TileGrid grid(c.tileWidth, c.tileHeight, image);
    // Ends the test on a wrong count, since the tile checks below would then index a different
    // grid.
    ASSERT_EQ(grid.counts(), (TileCounts{c.widths.size(), c.heights.size()}));
    std::uint64_t y = 0;
    for (std::uint64_t row = 0; row < c.heights.size(); ++row) {
      std::uint64_t x = 0;
      for (std::uint64_t column = 0; column < c.widths.size(); ++column) {
        const TileView v = grid.tile(column, row);
        EXPECT_EQ(v.x, x);
        EXPECT_EQ(v.y, y);
        EXPECT_EQ(v.width, c.widths[column]) << column;
        EXPECT_EQ(v.height, c.heights[row]) << row;
        // A tile carries the start of the whole storage, not of its own corner; x and y are
        // applied later, in row().
        EXPECT_EQ(v.planeData[0], image->storage()->data());
        EXPECT_EQ(v.allocatedRows, c.height);
        EXPECT_EQ(v.desc, image->desc());
        x += c.widths[column];
      }
      EXPECT_EQ(x, static_cast<std::uint64_t>(c.width));  // the tiles cover every column
      y += c.heights[row];
    }
    EXPECT_EQ(y, static_cast<std::uint64_t>(c.height));
  }
}

TEST(TileGrid, GridsWithoutTilesAndTilesOutsideTheGridAreEmpty) {
  const auto image = blankImage(2600, 1000);
  EXPECT_EQ(TileGrid(0, 1024, image).counts(), TileCounts{});
  EXPECT_EQ(TileGrid(1024, 0, image).counts(), TileCounts{});
  EXPECT_TRUE(isEmptyView(TileGrid(0, 0, image).tile(0, 0)));

  const TileGrid grid(1024, 1024, image);
  // 2600 x 1000 makes three columns and one row, so column 3 and row 1 are the first indices
  // outside.
  EXPECT_TRUE(isEmptyView(grid.tile(3, 0)));
  EXPECT_TRUE(isEmptyView(grid.tile(0, 1)));
  // The largest index times the tile size would wrap around in 64 bits, so the range has to be
  // tested on the index itself.
  EXPECT_TRUE(isEmptyView(grid.tile(~std::uint64_t{0}, ~std::uint64_t{0})));
  EXPECT_TRUE(isEmptyView(TileView{}));
  // The default descriptor is not all zeros, which is why isEmptyView compares it with
  // xImageDesc{}.
  EXPECT_EQ(TileView{}.desc.planes, 1);
}

TEST(TileGrid, HasNoTilesOnceItsImageIsReleased) {
  auto image = blankImage(64, 64);
  const TileGrid grid(16, 16, image);
  EXPECT_EQ(grid.counts(), (TileCounts{4, 4}));
  // This drops the last owner: the grid does not keep its image alive and has to notice that it is
  // gone at the next call.
  image.reset();
  EXPECT_EQ(grid.counts(), TileCounts{});
  EXPECT_TRUE(isEmptyView(grid.tile(0, 0)));
}

TEST(TileGrid, AnImageWithoutPixelsHasNoTiles) {
  for (const auto& [width, height] : std::to_array<std::array<std::int32_t, 2>>(
           {{0, 100}, {100, 0}, {0, 0}, {-5, 100}, {100, -1}})) {
    xImageDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pixelSize = 8;
    desc.pitch = 800;
    const auto image = std::make_shared<xImage>(desc);
    const TileGrid grid(1024, 1024, image);
    // A negative size must not be read as a huge unsigned one, which would give a vast number of
    // tiles.
    EXPECT_EQ(grid.counts(), TileCounts{}) << width << " x " << height;
    EXPECT_TRUE(isEmptyView(grid.tile(0, 0)));
  }
}

// Tiles of an image whose pixels cannot all be read keep their rectangle but have no
// plane data, so every row reads as zero pixels instead of reading outside the storage.
TEST(TileGrid, TilesOfUnreadableStorageHaveNoPlaneData) {
  const xImageDesc desc = qv::test::laidOutDesc(100, 50, 8, parallelsdk::kFormatYCC);
  // Exactly enough for the plain layout, so one byte less or a shift by one row already makes the
  // image unreadable.
  const std::uint64_t bytes = parallelsdk::storageBytes(desc, desc.height);
  struct Case {
    const char* what;
    std::shared_ptr<xImage> image;
  };
  xImageDesc shifted = desc;
  shifted.x = -1;
  xImageDesc flippedShort = desc;
  flippedShort.bottomUp = 1;
  // Bottom-up row r lies in storage row storageRows - 1 - r, so row 49 would be at 49 - 1 - 49 =
  // -1.
  flippedShort.storageRows = 49;  // the last image row would sit before the storage
  xImageDesc windowed = desc;
  windowed.y = 1;  // one more row than the storage holds
  for (const Case& c : {
           Case{"no storage", std::make_shared<xImage>(desc)},
           Case{"short storage",
                std::make_shared<xImage>(desc, std::make_unique<xDataBuffer>(bytes - 1))},
           Case{"negative column offset",
                std::make_shared<xImage>(shifted, std::make_unique<xDataBuffer>(bytes))},
           Case{"bottom-up beyond the storage",
                std::make_shared<xImage>(flippedShort, std::make_unique<xDataBuffer>(bytes))},
           Case{"window beyond the storage",
                std::make_shared<xImage>(windowed, std::make_unique<xDataBuffer>(bytes))},
       }) {
    const TileView v = TileGrid(1024, 1024, c.image).tile(0, 0);
    EXPECT_EQ(v.width, 100u) << c.what;
    EXPECT_EQ(v.planeData[0], nullptr) << c.what;
    EXPECT_EQ(v.row(0), nullptr) << c.what;
  }
}

TEST(TileView, RowsFollowTheImagesRowAddressing) {
  // Storage of 8 rows of 16 pixels; pixel (s, c) of the storage carries s in its luma and
  // c in its red difference.
  const xImageDesc storage = qv::test::laidOutDesc(16, 8, 8, parallelsdk::kFormatYCC);
  // Fills the storage by storage row, whatever window or direction desc describes, because
  // pixelRow uses nothing but the pitch. The values read back through a view therefore name the
  // storage position it really reached.
  const auto filled = [&](xImageDesc desc) {
    auto buffer = std::make_unique<xDataBuffer>(parallelsdk::storageBytes(storage, 8));
    auto image = std::make_shared<xImage>(desc, std::move(buffer));
    for (std::int32_t s = 0; s < 8; ++s) {
      YccPixel* row = test::pixelRow(*image, s);
      for (std::int32_t c = 0; c < 16; ++c) {
        row[c] = test::ycc(static_cast<std::uint16_t>(s), static_cast<std::int16_t>(c), 0);
      }
    }
    return image;
  };
  struct Case {
    const char* what;
    std::int32_t x, y, bottomUp, width, height;
    std::uint64_t tileColumn, tileRow;
    std::uint64_t r;
    std::int32_t storageRow, storageColumn;  // -1: no row
  };
  // The expected position is the tile's start plus r, moved by the window or mirrored. Bottom-up
  // tile (0, 1) with r = 0 is image row 4, so storage row 7 - 4 = 3. In the window, tile (1, 0)
  // with r = 1 is storage row 2 + 1 = 3 and column 3 + 4 = 7. The last case asks for image row 4 +
  // 4 = 8, one past the end.
  for (const Case& c : std::to_array<Case>({
           {"top-down", 0, 0, 0, 16, 8, 1, 1, 1, 5, 4},
           {"bottom-up", 0, 0, 1, 16, 8, 0, 1, 0, 3, 0},
           {"bottom-up, last row", 0, 0, 1, 16, 8, 0, 1, 3, 0, 0},
           {"window", 3, 2, 0, 12, 6, 1, 0, 1, 3, 7},
           {"below the image", 0, 0, 0, 16, 8, 1, 1, 4, -1, 0},
       })) {
    xImageDesc desc = storage;
    desc.x = c.x;
    desc.y = c.y;
    desc.bottomUp = c.bottomUp;
    desc.width = c.width;
    desc.height = c.height;
    const auto image = filled(desc);
    // Tiles of 4 x 4: tile (1, 1) starts at image pixel (4, 4).
    const TileView v = TileGrid(4, 4, image).tile(c.tileColumn, c.tileRow);
    const YccPixel* row = v.row(c.r);
    if (c.storageRow < 0) {
      EXPECT_EQ(row, nullptr) << c.what;
      continue;
    }
    // The checks below read through the pointer, so a null row has to end the test here.
    ASSERT_NE(row, nullptr) << c.what;
    EXPECT_EQ(row[0].luma, c.storageRow) << c.what;
    EXPECT_EQ(row[0].cr, c.storageColumn) << c.what;
  }
}

}  // namespace
}  // namespace mz
