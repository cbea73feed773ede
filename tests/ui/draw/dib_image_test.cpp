// Copyright Quorvane. All rights reserved.
// Bitmap resources: the fallback when an image has no PNG picture, and what a damaged
// bitmap does.
#include "ui/draw/dib_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/drawing/device_context.h"
#include "ui/draw/win_control_dc.h"

namespace {

using qv::platform::DeviceContext;
using qv::platform::Surface;

TEST(DibImageTest, BitmapsWithoutAlphaDrawBlackAsTransparent) {
  // 601: 16 x 16, black on the left half, blue on the right, the top row yellow.
  Surface surface(16, 16);
  DeviceContext dc(surface);
  // The white fill makes the transparency visible: at (2, 8) it has to survive the drawing,
  // whereas on a black fill a painted black pixel would look the same as a skipped one.
  dc.fillRect({0, 0, 16, 16}, 0xFFFFFF);
  WinControlDC(nullptr, &dc).DrawImage({0, 0, 16, 16}, 601, 0);
  EXPECT_EQ(surface.pixel(2, 8), 0xFFFFFFFFu) << "black is transparent";
  EXPECT_EQ(surface.pixel(12, 8), 0xFF0000FFu);
  // Without the row flip the yellow row would land at y = 15, and this pixel would keep the white
  // fill.
  EXPECT_EQ(surface.pixel(2, 0), 0xFFFFFF00u) << "the first stored row is the bottom one";
}

TEST(DibImageTest, BitmapsWithAlphaBlendByIt) {
  // 602: white at alpha 128: premultiplied 255 * 128 >> 8 = 127 over black.
  Surface surface(16, 16);
  DeviceContext dc(surface);
  dc.fillRect({0, 0, 16, 16}, 0x000000);
  WinControlDC(nullptr, &dc).DrawImage({0, 0, 16, 16}, 602, 0);
  EXPECT_EQ(surface.pixel(8, 8), 0xFF7F7F7Fu);
}

std::vector<std::uint8_t> header(std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t compression,
                                 std::size_t pixelBytes) {
  // The zeros after the 40 header bytes stand for everything that follows the header, so a caller
  // that wants colour masks counts them in pixelBytes.
  std::vector<std::uint8_t> b(40 + pixelBytes, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(w));
  // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE, which marks the
  // rows as top-down.
  put32(8, static_cast<std::uint32_t>(h));
  b[12] = 1;
  // One byte is enough for the depths used here, at most 32; the high byte at 15 stays 0.
  b[14] = static_cast<std::uint8_t>(bits);
  put32(16, compression);
  return b;
}

TEST(DibImageTest, DamagedOrUnsupportedBitmapsDecodeToNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool decodes;
  };
  // A 24-bit row of 2 pixels takes 6 bytes, padded to 8, so two rows need 16 and 15 is one short.
  // The masked case puts three 4-byte masks before 2 x 2 x 4 = 16 bytes of pixels.
  const Case cases[] = {
      {"a whole 2 x 2 24-bit bitmap", header(2, 2, 24, 0, 16), true},
      {"top-down", header(2, -2, 24, 0, 16), true},
      {"32-bit with colour masks", header(2, 2, 32, 3, 12 + 16), true},
      {"rows cut short", header(2, 2, 24, 0, 15), false},
      {"an 8-bit palette bitmap", header(2, 2, 8, 0, 64), false},
      {"run-length compressed", header(2, 2, 24, 1, 16), false},
      {"zero width", header(0, 2, 24, 0, 16), false},
      {"a side too large to trust", header(100000, 1, 24, 0, 16), false},
      {"no header", std::vector<std::uint8_t>(10, 0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeDib(c.bytes).has_value(), c.decodes) << c.name;
}

}  // namespace
