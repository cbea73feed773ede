// Copyright Quorvane. All rights reserved.
// The generated scene and its noise: flat patches that are flat and still, a scene that
// moves only where it should, and noise of the asked strength, unbiased and independent
// between frames and channels. Statistics only: nothing depends on the bits the
// library's normal distribution draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <set>
#include <tuple>

#include "tools/demoframes/measure.h"
#include "tools/demoframes/noise.h"
#include "tools/demoframes/scene.h"

namespace qv::demoframes {
namespace {

// Large enough for some 100 000 noise samples on the flat patches.
constexpr int kWidth = 768;
constexpr int kHeight = 512;

std::tuple<int, int, int> colourAt(const png::RgbaImage& image, int x, int y) {
  const std::uint8_t* p = image.pixels.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {p[0], p[1], p[2]};
}

// noisy - clean of one channel over every flat patch.
std::vector<double> noiseOf(const png::RgbaImage& clean, const png::RgbaImage& noisy, int channel) {
  std::vector<double> samples;
  for (const Rect& r : flatPatches(clean.width, clean.height)) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      for (int x = r.x; x < r.x + r.width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * clean.width + x) * 4 + channel;
        samples.push_back(static_cast<double>(noisy.pixels[i]) - clean.pixels[i]);
      }
    }
  }
  return samples;
}

double mean(const std::vector<double>& v) {
  double sum = 0.0;
  for (double x : v) sum += x;
  return sum / static_cast<double>(v.size());
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  const double ma = mean(a);
  const double mb = mean(b);
  double ab = 0.0, aa = 0.0, bb = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    ab += (a[i] - ma) * (b[i] - mb);
    aa += (a[i] - ma) * (a[i] - ma);
    bb += (b[i] - mb) * (b[i] - mb);
  }
  return ab / std::sqrt(aa * bb);
}

TEST(DemoScene, FlatPatchesAreFlatDistinctAndStillAtEverySize) {
  for (const auto& [width, height] : {std::pair{kMinWidth, kMinHeight}, std::pair{333, 201}, std::pair{1280, 720}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const png::RgbaImage first = cleanFrame(width, height, 1);
    const png::RgbaImage later = cleanFrame(width, height, 7);
    const std::vector<Rect> patches = flatPatches(width, height);
    ASSERT_EQ(patches.size(), 8u);
    std::set<std::tuple<int, int, int>> colours;
    for (std::size_t i = 0; i < patches.size(); ++i) {
      const Rect& r = patches[i];
      ASSERT_GE(r.width, 2);
      ASSERT_GE(r.height, 2);
      ASSERT_GE(r.x, 0);
      ASSERT_GE(r.y, 0);
      ASSERT_LE(r.x + r.width, width);
      ASSERT_LE(r.y + r.height, height);
      for (std::size_t j = 0; j < i; ++j) {
        const Rect& o = patches[j];
        EXPECT_TRUE(r.x >= o.x + o.width || o.x >= r.x + r.width || r.y >= o.y + o.height || o.y >= r.y + r.height)
            << "patches " << j << " and " << i << " overlap";
      }
      const auto colour = colourAt(first, r.x, r.y);
      colours.insert(colour);
      for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
          ASSERT_EQ(colourAt(first, x, y), colour) << "patch " << i << " at " << x << "," << y;
          ASSERT_EQ(colourAt(later, x, y), colour) << "patch " << i << " at " << x << "," << y << " in frame 7";
        }
      }
    }
    EXPECT_EQ(colours.size(), patches.size());
  }
}

// Temporal filtering gains on still detail: everything outside the disc's cell (the top
// right sixth of the frame) is the same in every frame, every pixel is opaque.
TEST(DemoScene, OnlyTheDiscInTheGradientCellMoves) {
  const png::RgbaImage a = cleanFrame(kWidth, kHeight, 1);
  const png::RgbaImage b = cleanFrame(kWidth, kHeight, 2);
  int moved = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
      ASSERT_EQ(a.pixels[i + 3], 255);
      if (colourAt(a, x, y) == colourAt(b, x, y)) continue;
      ++moved;
      EXPECT_TRUE(x >= 2 * kWidth / 3 && y < kHeight / 2) << x << "," << y;
    }
  }
  EXPECT_GT(moved, 0);
}

// What light effects need of the bright scene: full-white sources on a background dark
// enough for a glow to show, at the smallest size and a large one.
TEST(DemoBrightScene, HasFullWhiteSourcesOnADarkBackground) {
  for (const auto& [width, height] : {std::pair{kMinWidth, kMinHeight}, std::pair{kWidth, kHeight}}) {
    const png::RgbaImage image = brightFrame(width, height, 1);
    ASSERT_EQ(image.pixels.size(), std::size_t(width) * height * 4);
    int white = 0;
    int dark = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const auto [r, g, b] = colourAt(image, x, y);
        white += r == 255 && g == 255 && b == 255;
        dark += std::max({r, g, b}) <= 60;
      }
    }
    EXPECT_GT(white, 0) << width;
    EXPECT_GT(dark, width * height * 3 / 4) << width;
    EXPECT_NE(image.pixels, brightFrame(width, height, 2).pixels) << "a lamp moves";
  }
}

TEST(DemoNoise, HasTheRequestedStandardDeviationAndNoBias) {
  const png::RgbaImage clean = cleanFrame(kWidth, kHeight, 1);
  for (const double sigma : {3.0, 12.0, 16.0}) {
    SCOPED_TRACE(sigma);
    const png::RgbaImage noisy = withNoise(clean, sigma, 11, 1);
    std::string error;
    const std::optional<Measurement> m = measure(clean, noisy, flatPatches(kWidth, kHeight), error);
    ASSERT_TRUE(m) << error;
    // Rounding to code values adds a variance of 1/12, well inside the tolerance.
    EXPECT_NEAR(m->noiseSigma, sigma, 0.02 * sigma);
    // Over some 100 000 samples the mean's standard error is below 0.05 even at sigma 16;
    // truncating instead of rounding would shift it by 0.5.
    std::vector<double> all;
    for (int c = 0; c < 3; ++c) {
      const std::vector<double> channel = noiseOf(clean, noisy, c);
      all.insert(all.end(), channel.begin(), channel.end());
    }
    EXPECT_NEAR(mean(all), 0.0, 0.2);
  }
}

TEST(DemoNoise, IsIndependentBetweenFramesAndChannels) {
  const png::RgbaImage clean1 = cleanFrame(kWidth, kHeight, 1);
  const png::RgbaImage clean2 = cleanFrame(kWidth, kHeight, 2);
  const png::RgbaImage noisy1 = withNoise(clean1, 12.0, 3, 1);
  const png::RgbaImage noisy2 = withNoise(clean2, 12.0, 3, 2);
  const std::vector<double> red1 = noiseOf(clean1, noisy1, 0);
  EXPECT_NEAR(correlation(red1, noiseOf(clean2, noisy2, 0)), 0.0, 0.02) << "frames 1 and 2";
  EXPECT_NEAR(correlation(red1, noiseOf(clean1, noisy1, 1)), 0.0, 0.02) << "red and green";
  EXPECT_NEAR(correlation(noiseOf(clean1, noisy1, 1), noiseOf(clean1, noisy1, 2)), 0.0, 0.02) << "green and blue";
}

TEST(DemoNoise, DependsOnlyOnSeedAndFrameAndKeepsAlpha) {
  png::RgbaImage clean = cleanFrame(kMinWidth, kMinHeight, 0);
  for (std::size_t i = 3; i < clean.pixels.size(); i += 4) clean.pixels[i] = static_cast<std::uint8_t>(i);
  const png::RgbaImage noisy = withNoise(clean, 12.0, 5, 3);
  EXPECT_EQ(withNoise(clean, 12.0, 5, 3), noisy);
  EXPECT_NE(withNoise(clean, 12.0, 6, 3), noisy);
  EXPECT_NE(withNoise(clean, 12.0, 5, 4), noisy);
  EXPECT_EQ(withNoise(clean, 0.0, 5, 3), clean);
  for (std::size_t i = 3; i < clean.pixels.size(); i += 4) ASSERT_EQ(noisy.pixels[i], clean.pixels[i]) << i;
}

}  // namespace
}  // namespace qv::demoframes
