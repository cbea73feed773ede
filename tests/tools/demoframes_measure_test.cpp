// Copyright Quorvane. All rights reserved.
// Measuring a frame against its clean original, the flat-region sidecar file and the
// side-by-side image.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "support/temp_folder.h"
#include "tools/demoframes/flat_regions.h"
#include "tools/demoframes/measure.h"
#include "tools/demoframes/scene.h"
#include "tools/demoframes/side_by_side.h"
#include "tools/frames.h"

namespace qv::demoframes {
namespace {

// Every byte gets the value, alpha included, so uniform(4, 2, 100) is 32 bytes of 100 and its
// alpha is 100, not opaque.
png::RgbaImage uniform(int width, int height, std::uint8_t value) {
  return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, value)};
}

TEST(DemoMeasure, ACleanFrameAgainstItselfHasNoNoiseAndAnInfinitePsnr) {
  const png::RgbaImage clean = cleanFrame(320, 180, 1);
  std::string error;
  const std::optional<Measurement> m = measure(clean, clean, flatPatches(320, 180), error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->noiseSigma, 0.0);
  // isinf is also true of minus infinity, so the sign is checked as well: no error at all means
  // the best PSNR, not the worst.
  EXPECT_TRUE(std::isinf(m->psnr) && m->psnr > 0);
}

// A 4 x 2 frame of 100s measured as one region: 24 colour samples.
TEST(DemoMeasure, NoiseAroundEachRegionsMeanAndPsnrOverAllColours) {
  struct Case {
    const char* what;
    std::size_t index;  // byte changed in the test frame
    int delta;          // added to that byte, or to every colour byte when index is npos
    double sigma;
    double psnr;
  };
  // No byte index of a frame equals npos, so this value never matches a single byte below and
  // leaves the choice to the i % 4 test.
  constexpr std::size_t kAll = std::string::npos;
  // Byte 8 is the red of pixel 2: one error of 24 gives 576 / 24 samples = 24 as mean squared
  // error, against a peak of 255 * 255 = 65025. Shifting every colour by 10 moves each mean with
  // its samples, so sigma stays 0 while the PSNR becomes 20 log10(255 / 10). Byte 7 is the alpha
  // of pixel 1, which must count in neither figure.
  const Case cases[] = {
      // Red: one sample at +21 from the channel's mean of 3, seven at -3: 504 / 24.
      {"one red sample 24 off", 8, 24, std::sqrt(21.0), 10.0 * std::log10(65025.0 / 24.0)},
      {"every colour 10 off", kAll, 10, 0.0, 20.0 * std::log10(25.5)},
      {"alpha 50 off", 7, 50, 0.0, INFINITY},
  };
  const png::RgbaImage clean = uniform(4, 2, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    png::RgbaImage test = clean;
    for (std::size_t i = 0; i < test.pixels.size(); ++i) {
      // Bytes with i % 4 == 3 are alpha and stay at 100 when every colour is shifted. The largest
      // sum is 150, so the cast to a byte loses nothing.
      if (i == c.index || (c.index == kAll && i % 4 != 3)) test.pixels[i] = static_cast<std::uint8_t>(100 + c.delta);
    }
    std::string error;
    const std::optional<Measurement> m = measure(clean, test, {Rect{0, 0, 4, 2}}, error);
    ASSERT_TRUE(m) << error;
    EXPECT_NEAR(m->noiseSigma, c.sigma, 1e-9);
    // The difference of two infinities is NaN, which lies within no tolerance, so EXPECT_NEAR
    // cannot compare them.
    if (std::isinf(c.psnr)) {
      EXPECT_TRUE(std::isinf(m->psnr));
    } else {
      EXPECT_NEAR(m->psnr, c.psnr, 1e-9);
    }
  }
}

TEST(DemoMeasure, FramesOfOtherSizesAndRegionsOutsideAreErrors) {
  const png::RgbaImage clean = uniform(8, 6, 100);
  std::string error;
  EXPECT_FALSE(measure(clean, uniform(8, 5, 100), {Rect{0, 0, 2, 2}}, error));
  EXPECT_NE(error.find("8x6 and 8x5"), std::string::npos) << error;
  // An empty region list is an error too, not a noise of zero.
  EXPECT_FALSE(measure(clean, clean, {}, error));
  // One rectangle for each way to be outside: 7 + 2 passes the width of 8, 5 + 2 passes the height
  // of 6, a negative corner, and no width at all. Each comes second, after a good region, so a
  // check of the first region alone would not pass.
  for (const Rect& outside : {Rect{7, 0, 2, 2}, Rect{0, 5, 2, 2}, Rect{-1, 0, 2, 2}, Rect{0, 0, 0, 2}}) {
    EXPECT_FALSE(measure(clean, clean, {Rect{0, 0, 2, 2}, outside}, error)) << outside.x << "," << outside.y;
    EXPECT_NE(error.find("not inside the 8x6 frame"), std::string::npos) << error;
  }
}

TEST(FlatRegionsFile, RoundTripsTheScenesPatches) {
  test::TempFolder folder;
  const std::filesystem::path path = folder.path() / kFlatRegionsFile;
  const std::vector<Rect> patches = flatPatches(1280, 720);
  std::string error;
  ASSERT_TRUE(writeFlatRegions(path, patches, error)) << error;
  const std::optional<std::vector<Rect>> back = readFlatRegions(path, error);
  ASSERT_TRUE(back) << error;
  // The vectors compare element by element, so the file has to keep the order of the patches as
  // well as their values.
  EXPECT_EQ(*back, patches);
  // The parent folder does not exist: the writer has to report the failure, not create the folder.
  EXPECT_FALSE(writeFlatRegions(folder.path() / "no-folder" / kFlatRegionsFile, patches, error));
}

TEST(FlatRegionsFile, CommentsAreSkippedAndBadLinesNamed) {
  struct Case {
    const char* text;
    const char* error;  // expected in the message; none for a good file
  };
  // The good text mixes a comment, an empty line, spaces around the numbers and a carriage return,
  // and still gives two rectangles. Line numbers in the messages start at 1, so the short second
  // line is reported as ":2:".
  const Case cases[] = {
      {"# comment\n\n 1 2 3 4 \r\n5 6 7 8\n", nullptr},
      {"1 2 3 4\n1 2 3\n", ":2: \"1 2 3\" is not \"x y width height\""},
      {"1 2 3 4 5\n", ":1: \"1 2 3 4 5\" is not"},
      {"a b c d\n", ":1: \"a b c d\" is not"},
      {"1 2 3.5 4\n", ":1: \"1 2 3.5 4\" is not"},
      {"0 0 0 4\n", ":1: \"0 0 0 4\" is not a rectangle inside a frame"},
      {"-1 0 4 4\n", ":1: \"-1 0 4 4\" is not a rectangle inside a frame"},
      {"# nothing\n", "no flat region in the file"},
  };
  test::TempFolder folder;
  const std::filesystem::path path = folder.path() / kFlatRegionsFile;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // it is read. Opening it again empties the file, so nothing of the case before remains.
    std::ofstream(path) << c.text;
    std::string error;
    const std::optional<std::vector<Rect>> regions = readFlatRegions(path, error);
    if (c.error == nullptr) {
      ASSERT_TRUE(regions) << error;
      EXPECT_EQ(*regions, (std::vector<Rect>{{1, 2, 3, 4}, {5, 6, 7, 8}}));
    } else {
      EXPECT_FALSE(regions);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_FALSE(readFlatRegions(folder.path() / "missing.txt", error));
  EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
}

TEST(SideBySide, LeftDividerRightAtTheSumOfTheWidths) {
  // The widths differ, so a swap of left and right or a wrong row stride shows up in the pixels.
  const png::RgbaImage left = test::makeFrame(5, 3, 1);
  const png::RgbaImage right = test::makeFrame(4, 3, 2);
  std::string error;
  const std::optional<png::RgbaImage> both = sideBySide(left, right, error);
  ASSERT_TRUE(both) << error;
  ASSERT_EQ(both->width, 5 + kDividerWidth + 4);
  ASSERT_EQ(both->height, 3);
  // Stops the test before the loops below would index past the end of a buffer that is too short.
  ASSERT_EQ(both->pixels.size(), static_cast<std::size_t>(both->width) * 3 * 4);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < both->width; ++x) {
      for (int c = 0; c < 4; ++c) {
        const std::uint8_t value = both->pixels[(y * both->width + x) * 4 + c];
        if (x < 5) {
          ASSERT_EQ(value, left.pixels[(y * 5 + x) * 4 + c]) << x << "," << y;
        } else if (x < 5 + kDividerWidth) {
          // All four channels are compared with 255, so the divider is white and opaque.
          ASSERT_EQ(value, 255) << x << "," << y;
        } else {
          // The right frame starts at x = 5 + kDividerWidth, which maps to its own column 0, and
          // its rows are 4 pixels long.
          ASSERT_EQ(value, right.pixels[(y * 4 + x - 5 - kDividerWidth) * 4 + c]) << x << "," << y;
        }
      }
    }
  }
  EXPECT_FALSE(sideBySide(left, test::makeFrame(4, 2, 2), error));
  EXPECT_NE(error.find("differ in height: 3 and 2"), std::string::npos) << error;
}

}  // namespace
}  // namespace qv::demoframes
