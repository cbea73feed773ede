// Copyright Quorvane. All rights reserved.
#include "tools/ofxhost/frame_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tools/frames.h"

namespace qv::ofxhost {
namespace {

// Here y counts buffer rows, from the bottom up. A pixel is four floats of 4 bytes, so x = 1, c =
// 2 lies 24 bytes into the row. Copying with memcpy avoids reading a float through a byte pointer.
float floatAt(const FrameBuffer& b, int x, int y, int c) {
  float v = 0;
  std::memcpy(&v, b.bytes.data() + y * b.rowBytes() + (x * 4 + c) * 4, sizeof v);
  return v;
}

// Host images are bottom-up: row 0 of the buffer is the last row of the PNG.
TEST(FrameBuffer, RowsAreBottomUpInBothDepths) {
  const png::RgbaImage image = test::makeFrame(3, 4, 2);
  const FrameBuffer bytes = toFrameBuffer(image, Depth::Byte);
  const FrameBuffer floats = toFrameBuffer(image, Depth::Float);
  EXPECT_EQ(bytes.rowBytes(), 3 * 4);
  EXPECT_EQ(floats.rowBytes(), 3 * 16);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 3; ++x) {
      for (int c = 0; c < 4; ++c) {
        // Buffer row 0 is matched with PNG row 3, the last of the four.
        const std::uint8_t png = image.pixels[((3 - y) * 3 + x) * 4 + c];
        EXPECT_EQ(bytes.bytes[y * bytes.rowBytes() + x * 4 + c], png);
        EXPECT_FLOAT_EQ(floatAt(floats, x, y, c), png / 255.0f);
      }
    }
  }
  EXPECT_EQ(toRgbaImage(bytes), image);
  EXPECT_EQ(toRgbaImage(floats), image);
}

TEST(FrameBuffer, FloatsOutsideZeroToOneAreClampedAndRounded) {
  const float values[] = {-0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f,
                          std::numeric_limits<float>::infinity(), 1.0f / 255.0f * 2.4f, 1.0f / 255.0f * 2.6f, 0.0f};
  // 0.5 * 255 = 127.5 rounds up to 128, and 2.4 and 2.6 code values go to 2 and 3, where
  // truncation would give 2 twice. NaN becomes 0. The eight floats fill two pixels in one row, so
  // the vertical flip does not reorder them.
  const std::uint8_t expected[] = {0, 255, 0, 128, 255, 2, 3, 0};
  FrameBuffer buffer(2, 1, Depth::Float);
  std::memcpy(buffer.bytes.data(), values, sizeof values);
  const png::RgbaImage image = toRgbaImage(buffer);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(image.pixels[i], expected[i]) << i;
}

}  // namespace
}  // namespace qv::ofxhost
