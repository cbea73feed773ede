// Copyright Quorvane. All rights reserved.
// Frames of the simulated Premiere host: channel order and scales of the four CPU formats
// against BT.601 written out here, bottom-up storage, and the round trip to pictures.
#include "tools/prhost/premiere_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace qv::prhost {
namespace {

png::RgbaImage picture(int width, int height) {
  png::RgbaImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
  return image;
}

float floatAt(const std::byte* pixel, int channel) {
  float value;
  std::memcpy(&value, pixel + 4 * channel, sizeof value);
  return value;
}

TEST(PremiereFramesTest, StoresRedInEachFormatsOrderAndScale) {
  const png::RgbaImage red{1, 1, {255, 0, 0, 128}};
  // Full-range BT.601 of pure red: Y 0.299, (R - Y) / 1.402 = 0.5, (B - Y) / 1.772.
  const double cb = -0.299 / 1.772;
  const CpuFrame bgra8 = toCpuFrame(red, PrPixelFormat_BGRA_4444_8u, false);
  const std::byte* p = bgra8.pixel(0, 0);
  EXPECT_EQ(std::to_integer<int>(p[0]), 0);
  EXPECT_EQ(std::to_integer<int>(p[2]), 255);
  EXPECT_EQ(std::to_integer<int>(p[3]), 128);

  const CpuFrame vuya8 = toCpuFrame(red, PrPixelFormat_VUYA_4444_8u, false);
  p = vuya8.pixel(0, 0);
  EXPECT_EQ(std::to_integer<int>(p[0]), 255);
  EXPECT_EQ(std::to_integer<int>(p[1]), static_cast<int>(std::lround(127.5 + 255 * cb)));
  EXPECT_EQ(std::to_integer<int>(p[2]), 76);
  EXPECT_EQ(std::to_integer<int>(p[3]), 128);

  const CpuFrame vuya32 = toCpuFrame(red, PrPixelFormat_VUYA_4444_32f, false);
  p = vuya32.pixel(0, 0);
  EXPECT_FLOAT_EQ(floatAt(p, 0), 1.0f);
  EXPECT_FLOAT_EQ(floatAt(p, 1), static_cast<float>(2 * cb));
  EXPECT_FLOAT_EQ(floatAt(p, 2), 0.299f);
  EXPECT_FLOAT_EQ(floatAt(p, 3), 128 / 255.0f);

  const CpuFrame bgra32 = toCpuFrame(red, PrPixelFormat_BGRA_4444_32f, false);
  EXPECT_FLOAT_EQ(floatAt(bgra32.pixel(0, 0), 2), 1.0f);
}

TEST(PremiereFramesTest, ABottomUpFrameKeepsItsTopRowLastInMemory) {
  const png::RgbaImage image = picture(3, 4);
  const CpuFrame frame = toCpuFrame(image, PrPixelFormat_BGRA_4444_8u, true);
  EXPECT_EQ(frame.rowBytes(), -12);
  const auto* top = static_cast<const std::uint8_t*>(frame.data());
  // The top row's red channel, then the next row down one negative step away.
  EXPECT_EQ(top[2], image.pixels[0]);
  EXPECT_EQ(top[frame.rowBytes() + 2], image.pixels[12]);
  EXPECT_EQ(static_cast<const void*>(top + 3 * frame.rowBytes()), static_cast<const void*>(frame.pixel(0, 3)));
  EXPECT_EQ(toCpuFrame(image, PrPixelFormat_BGRA_4444_8u, false).rowBytes(), 12);
}

TEST(PremiereFramesTest, PicturesComeBackThroughEveryFormat) {
  const png::RgbaImage image = picture(5, 3);
  struct Case {
    PrPixelFormat format;
    int tolerance;  // 8-bit codes
  };
  for (const Case& c : {Case{PrPixelFormat_BGRA_4444_8u, 0}, Case{PrPixelFormat_BGRA_4444_32f, 0},
                        Case{PrPixelFormat_VUYA_4444_8u, 2}, Case{PrPixelFormat_VUYA_4444_32f, 0}}) {
    for (bool bottomUp : {false, true}) {
      const png::RgbaImage back = toPicture(toCpuFrame(image, c.format, bottomUp));
      ASSERT_EQ(back.pixels.size(), image.pixels.size());
      for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        ASSERT_NEAR(back.pixels[i], image.pixels[i], c.tolerance) << "byte " << i << " of format " << c.format;
      }
    }
  }
  EXPECT_EQ(fromGpuBytes(toGpuBytes(image), 5, 3), image);
  // A format of no CPU render holds nothing to write to.
  EXPECT_EQ(toCpuFrame(image, PrPixelFormat_GPU_BGRA_4444_32f, false).width(), 0);
}

}  // namespace
}  // namespace qv::prhost
