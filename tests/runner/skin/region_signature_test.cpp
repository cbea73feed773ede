// Copyright Quorvane. All rights reserved.
// Colour signatures on an image whose value names its own channel, row and column, so each
// cell's mean is known: over a 64 x 48 rectangle the 4 x 4 samples of cell (j, k) sit at
// rows 8j + 1, 3, 5, 7 and columns 8k + 1, 3, 5, 7 from its corner, and average to the
// value at (8j + 4, 8k + 4).
#include "runner/skin/region_signature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace filter {
namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 60;

float valueAt(int channel, int row, int column) {
  return static_cast<float>(10000 * channel + 100 * row + column);
}

std::vector<float> namedPixels() {
  std::vector<float> pixels;
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < kHeight; ++r) {
      for (int x = 0; x < kWidth; ++x) pixels.push_back(valueAt(c, r, x));
    }
  }
  return pixels;
}

void expectCellMeans(const RegionSignature& s, int left, int top) {
  ASSERT_TRUE(s.signatureValid);
  for (int c = 0; c < 3; ++c) {
    for (int j = 0; j < 6; ++j) {
      for (int k = 0; k < 8; ++k) {
        EXPECT_FLOAT_EQ(s.signature[(c * 6 + j) * 8 + k],
                        valueAt(c, top + 8 * j + 4, left + 8 * k + 4))
            << c << " " << j << " " << k;
      }
    }
  }
}

void expectInvalid(const RegionSignature& s) {
  EXPECT_FALSE(s.signatureValid);
  for (const float v : s.signature) EXPECT_EQ(v, 0.0f);
}

TEST(RegionSignature, AveragesSixteenSamplesPerCell) {
  expectCellMeans(regionSignature(namedPixels(), kWidth, kHeight, {10, 5, 74, 53}), 10, 5);
}

TEST(RegionSignature, ClipsTheRectangleToTheImage) {
  expectCellMeans(regionSignature(namedPixels(), kWidth, kHeight, {-20, -10, 64, 48}), 0, 0);
  expectCellMeans(regionSignature(namedPixels(), kWidth, kHeight, {36, 12, 150, 90}), 36, 12);
}

TEST(RegionSignature, IsInvalidWithoutPixelsToSample) {
  const std::vector<float> pixels = namedPixels();
  const model::Rect whole{0, 0, kWidth, kHeight};
  expectInvalid(regionSignature(pixels, kWidth, kHeight, {kWidth, 0, kWidth + 50, kHeight}));
  expectInvalid(regionSignature(pixels, kWidth, kHeight, {-50, -50, -1, -1}));
  expectInvalid(regionSignature(pixels, kWidth, kHeight, {20, 20, 20, 40}));
  expectInvalid(regionSignature({}, kWidth, kHeight, whole));
  expectInvalid(
      regionSignature(std::span(pixels).first(pixels.size() - 1), kWidth, kHeight, whole));
}

TEST(RegionSignature, OneNonFiniteSampleInvalidatesTheWhole) {
  const model::Rect rect{0, 0, 64, 48};
  for (const float bad :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    std::vector<float> pixels = namedPixels();
    pixels[(2 * kHeight + 47) * kWidth + 63] = bad;  // last sample of the last cell
    expectInvalid(regionSignature(pixels, kWidth, kHeight, rect));
  }
  // A pixel between the samples is never read.
  std::vector<float> pixels = namedPixels();
  pixels[0] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(regionSignature(pixels, kWidth, kHeight, rect).signatureValid);
}

}  // namespace
}  // namespace filter
