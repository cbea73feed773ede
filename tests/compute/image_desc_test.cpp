// Copyright Quorvane. All rights reserved.
#include "compute/image_desc.h"

#include <gtest/gtest.h>

namespace parallelsdk {
namespace {

// Width 10 and a pixel size of 8 are fixed, so a row needs 80 bytes. The default pitch of 100
// leaves a gap and makes expected offsets easy to read: storage row times 100.
xImageDesc desc(int x, int y, int bottomUp, int height, int storageRows, int pitch = 100) {
  xImageDesc d;
  d.x = x;
  d.y = y;
  d.bottomUp = bottomUp;
  d.width = 10;
  d.height = height;
  d.pitch = pitch;
  d.pixelSize = 8;
  d.storageRows = storageRows;
  return d;
}

struct RowCase {
  const char* what;
  xImageDesc d;
  int row;
  std::int64_t offset;  // -1: no row
};

// The table pins how a window row maps to a storage row. Top-down it is y + row; bottom-up it is
// storageRows - 1 - (y + row), so y = 10 on 100 rows puts row 0 at storage row 89, offset 8900. A
// negative sum is clamped: with y = -5, row 2 gives -3 and reads storage row 0, while row 7 gives
// 2 and offset 200.
TEST(ImageDesc, RowAddressing) {
  const RowCase cases[] = {
      {"plain top-down ignores storageRows", desc(0, 0, 0, 20, 999), 7, 700},
      {"bottom-up row 0 is the last storage row", desc(0, 0, 1, 20, 20), 0, 1900},
      {"bottom-up last row is storage row 0", desc(0, 0, 1, 20, 20), 19, 0},
      {"window y=10 top-down", desc(0, 10, 0, 20, 100), 0, 1000},
      {"window y=10 bottom-up on 100 rows", desc(0, 10, 1, 20, 100), 0, 8900},
      {"row -1 has no address", desc(0, 0, 0, 20, 20), -1, -1},
      {"row height has no address", desc(0, 0, 0, 20, 20), 20, -1},
      {"negative y clamps to storage row 0", desc(0, -5, 0, 20, 20), 2, 0},
      {"negative y past the clamp", desc(0, -5, 0, 20, 20), 7, 200},
      {"default descriptor has no rows", xImageDesc{}, 0, -1},
      {"offsets beyond 2 GiB are exact", desc(0, 0, 0, 70000, 0, 40000), 60000, 2400000000LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rowOffset(c.d, c.row), c.offset) << c.what;
  }
}

TEST(ImageDesc, DefaultDescriptorHasOnePlane) {
  const xImageDesc d;
  EXPECT_EQ(d.planes, 1);
  EXPECT_EQ(d.width, 0);
  EXPECT_EQ(d.format, 0);
}

// The unpadded row is width times pixel size, rounded up to a multiple of 16: 5 * 8 = 40 becomes
// 48, 4 * 8 = 32 stays, and 15 * 8 = 120 becomes 128.
TEST(ImageDesc, LaidOutPitchRoundsTo16Bytes) {
  EXPECT_EQ(laidOutPitch(5, 8), 48);
  EXPECT_EQ(laidOutPitch(4, 8), 32);
  EXPECT_EQ(laidOutPitch(15, 8), 128);
  EXPECT_EQ(laidOutPitch(0, 8), 0);
}

TEST(ImageDesc, WindowColumnOffsetUsesTheBodysPixelSize) {
  std::uint8_t storage[4 * 64] = {};
  TImageInfo info;
  info.data = reinterpret_cast<std::uint64_t>(storage);
  info.desc = desc(3, 1, 0, 2, 4, 64);
  info.desc.pixelSize = 2;  // not consulted
  // y = 1 skips one pitch of 64 bytes, and x = 3 adds 3 * 8 = 24 bytes from the size passed in.
  // The descriptor's pixel size of 2 would have added only 6. The window has height 2, so row 2
  // below yields null.
  EXPECT_EQ(info.rowBytes(0, 8), storage + 64 + 24);
  EXPECT_EQ(info.row<std::uint64_t>(1), reinterpret_cast<std::uint64_t*>(storage + 128 + 24));
  EXPECT_EQ(info.rowBytes(2, 8), nullptr);
}

// The descriptor alone would allow row 0, but data was not set, so the result has to be null
// rather than a small offset posing as an address.
TEST(ImageDesc, ImageWithoutStorageHasNoRows) {
  TImageInfo info;
  info.desc = desc(0, 0, 0, 4, 4);
  EXPECT_EQ(info.rowBytes(0, 8), nullptr);
}

}  // namespace
}  // namespace parallelsdk
