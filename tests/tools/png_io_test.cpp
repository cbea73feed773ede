// Copyright Quorvane. All rights reserved.
#include "tools/png/png_io.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>

#include "support/temp_folder.h"
#include "tools/frames.h"

namespace qv::png {
namespace {

TEST(PngIo, RoundTripKeepsEveryByte) {
  test::TempFolder folder;
  const std::filesystem::path path = folder.path() / "frame.png";
  const RgbaImage image = test::makeFrame(7, 5, 3);
  std::string error;
  ASSERT_TRUE(writePng(path, image, error)) << error;
  const std::optional<RgbaImage> back = readPng(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, image);
}

TEST(PngIo, GreyFilesBecomeOpaqueRgba) {
  test::TempFolder folder;
  const std::filesystem::path path = folder.path() / "grey.png";
  const std::uint8_t grey[] = {0, 100, 255, 7, 8, 9};
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = 3;
  png.height = 2;
  png.format = PNG_FORMAT_GRAY;
  ASSERT_NE(png_image_write_to_file(&png, path.c_str(), 0, grey, 0, nullptr), 0);

  std::string error;
  const std::optional<RgbaImage> image = readPng(path, error);
  ASSERT_TRUE(image) << error;
  ASSERT_EQ(image->width, 3);
  ASSERT_EQ(image->height, 2);
  for (int i = 0; i < 6; ++i) {
    const std::uint8_t* p = image->pixels.data() + 4 * i;
    EXPECT_EQ(p[0], grey[i]);
    EXPECT_EQ(p[1], grey[i]);
    EXPECT_EQ(p[2], grey[i]);
    EXPECT_EQ(p[3], 255);
  }
}

TEST(PngIo, UnreadableFilesAndBadImagesAreErrors) {
  test::TempFolder folder;
  const std::filesystem::path text = folder.path() / "text.png";
  std::ofstream(text) << "not a PNG";
  std::string error;
  EXPECT_FALSE(readPng(text, error));
  EXPECT_NE(error.find("text.png"), std::string::npos);
  EXPECT_FALSE(readPng(folder.path() / "missing.png", error));

  RgbaImage wrongSize = test::makeFrame(4, 4, 0);
  wrongSize.pixels.pop_back();
  EXPECT_FALSE(writePng(folder.path() / "out.png", wrongSize, error));
  EXPECT_FALSE(writePng(folder.path() / "empty.png", RgbaImage{}, error));
  EXPECT_FALSE(writePng(folder.path() / "no-folder" / "out.png", test::makeFrame(2, 2, 0), error));
}

}  // namespace
}  // namespace qv::png
