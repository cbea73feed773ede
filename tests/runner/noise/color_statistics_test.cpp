// Copyright Quorvane. All rights reserved.
#include "runner/noise/color_statistics.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "compute/buffer.h"
#include "runner/noise/ycc_test_image.h"
#include "support/thread_starts.h"

namespace mz {
namespace {

using parallelsdk::xDataBuffer;
using parallelsdk::xImage;
using parallelsdk::xImageDesc;
using test::ycc;
using test::YccPixel;

// Two tints with their 16-bit RGB and grey level worked out by hand from the decoding
// R = q(1526 Y + 2092 Cr), G = q(1526 Y - 1066 Cr - 516 Cb), B = q(1526 Y + 2644 Cb).
const YccPixel kTintA = ycc(20000, 2000, -1000);  // RGB 33890 28226 27222, grey 116
const YccPixel kTintB = ycc(30000, -1500, 2500);  // RGB 41642 45008 51162, grey 179
const YccPixel kBlack = ycc(0, 0, 0);
constexpr double kWeightA = 116.0 * 116.0;
constexpr double kWeightB = 179.0 * 179.0;
constexpr float kAGreenOverBlue = 28226.0f / 27222.0f;
constexpr float kAGreenOverRed = 28226.0f / 33890.0f;

void expectStatistics(const ColorStatistics& s, float greenOverBlue, float greenOverRed,
                      float levelGain) {
  EXPECT_FLOAT_EQ(s.greenOverBlue, greenOverBlue);
  EXPECT_FLOAT_EQ(s.greenOverRed, greenOverRed);
  EXPECT_FLOAT_EQ(s.levelGain, levelGain);
}

TEST(MeasureColorStatistics, NeutralWhenNothingCanBeMeasured) {
  const xImageDesc desc = qv::test::laidOutDesc(64, 32, 8, parallelsdk::kFormatYCC);
  const std::uint64_t bytes = parallelsdk::storageBytes(desc, desc.height);
  xImageDesc empty = desc;
  empty.width = 0;
  struct Case {
    const char* what;
    std::shared_ptr<xImage> image;
  };
  for (const Case& c : {
           Case{"no image", nullptr},
           Case{"no storage", std::make_shared<xImage>(desc)},
           Case{"storage shorter than the rows",
                std::make_shared<xImage>(desc, std::make_unique<xDataBuffer>(bytes / 2))},
           Case{"no columns", std::make_shared<xImage>(empty, std::make_unique<xDataBuffer>(8))},
           Case{"all black", test::uniformImage(64, 32, kBlack)},
           // A negative luma decodes to black, whatever the colour differences say.
           Case{"negative luma", test::uniformImage(64, 32, ycc(30000, -1500, 2500, true))},
       }) {
    SCOPED_TRACE(c.what);
    expectStatistics(measureColorStatistics(c.image, true), 1.0f, 1.0f, 1.0f);
    expectStatistics(measureColorStatistics(c.image, false), 1.0f, 1.0f, 1.0f);
  }
}

TEST(MeasureColorStatistics, GreyImagesGiveRatiosOne) {
  const auto ramp = test::yccImage(3000, 40, [](std::int32_t r, std::int32_t c) {
    return ycc(static_cast<std::uint16_t>((c * 15 + r) % 44000), 0, 0);
  });
  for (const auto& image : {ramp, test::uniformImage(100, 100, ycc(17178, 0, 0)),
                            test::uniformImage(1500, 10, ycc(43983, 0, 0))}) {
    const ColorStatistics s = measureColorStatistics(image, false);
    EXPECT_EQ(s.greenOverBlue, 1.0f);
    EXPECT_EQ(s.greenOverRed, 1.0f);
  }
}

TEST(MeasureColorStatistics, RatiosWeightBrightPixelsAndReadEverySecondPixel) {
  using Pattern = YccPixel (*)(std::int32_t r, std::int32_t c);
  struct Case {
    const char* what;
    Pattern pixel;
    float greenOverBlue;
    float greenOverRed;
  };
  // Left half A, right half B: as many samples of each, weighted by grey squared.
  const auto mixed = [](double gA, double xA, double gB, double xB) {
    return static_cast<float>((gA * kWeightA + gB * kWeightB) / (xA * kWeightA + xB * kWeightB));
  };
  for (const Case& c : std::to_array<Case>({
           {"uniform A", [](std::int32_t, std::int32_t) { return kTintA; }, kAGreenOverBlue,
            kAGreenOverRed},
           {"uniform B", [](std::int32_t, std::int32_t) { return kTintB; }, 45008.0f / 51162.0f,
            45008.0f / 41642.0f},
           {"halves A and B",
            [](std::int32_t, std::int32_t c) { return c < 100 ? kTintA : kTintB; },
            mixed(28226, 27222, 45008, 51162), mixed(28226, 33890, 45008, 41642)},
           {"A on even rows and columns only",
            [](std::int32_t r, std::int32_t c) {
              return r % 2 == 0 && c % 2 == 0 ? kTintA : kTintB;
            },
            kAGreenOverBlue, kAGreenOverRed},
           {"A beside black", [](std::int32_t, std::int32_t c) { return c < 20 ? kTintA : kBlack; },
            kAGreenOverBlue, kAGreenOverRed},
       })) {
    SCOPED_TRACE(c.what);
    const auto image = test::yccImage(200, 60, c.pixel);
    for (const bool withHistogram : {false, true}) {
      const ColorStatistics s = measureColorStatistics(image, withHistogram);
      EXPECT_FLOAT_EQ(s.greenOverBlue, c.greenOverBlue);
      EXPECT_FLOAT_EQ(s.greenOverRed, c.greenOverRed);
    }
  }
}

// Only the pixels of the last column or row of tiles carry colour: an edge tile that was
// cut short, or a remainder that was dropped, would leave the image unmeasured.
TEST(MeasureColorStatistics, MeasuresTheEdgeTiles) {
  struct Case {
    std::int32_t width, height, firstColumn, firstRow;
  };
  for (const Case& c : std::to_array<Case>({
           {2124, 1100, 2048, 1024},  // remainders absorbed by the last column and row
           {2600, 1000, 2048, 0},     // a 552-column tile of its own
           {1500, 2600, 0, 2048},     // a 552-row tile of its own
       })) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const auto image = test::yccImage(c.width, c.height, [&](std::int32_t r, std::int32_t col) {
      return r >= c.firstRow && col >= c.firstColumn ? kTintA : kBlack;
    });
    const ColorStatistics s = measureColorStatistics(image, false);
    EXPECT_FLOAT_EQ(s.greenOverBlue, kAGreenOverBlue);
    EXPECT_FLOAT_EQ(s.greenOverRed, kAGreenOverRed);
  }
}

struct PlainMeasure {
  double blue = 0.0;
  double green = 0.0;
  double red = 0.0;
  GreyHistogram histogram{};
};

// Every second pixel of every second row of the whole image, in one pass.
PlainMeasure measureEverySecondPixel(xImage& image) {
  PlainMeasure m;
  for (std::int32_t r = 0; r < image.desc().height; r += 2) {
    const YccPixel* row = test::pixelRow(image, r);
    for (std::int32_t c = 0; c < image.desc().width; c += 2) {
      const parallelsdk::kernels::Rgb16 rgb = parallelsdk::kernels::decodeYcc(row[c]);
      const std::int32_t grey = std::min(255, ((rgb.r + rgb.g + rgb.b) / 3) >> 8);
      ++m.histogram[static_cast<std::size_t>(grey)];
      const double w = static_cast<double>(grey) * grey / 256.0;
      m.blue += rgb.b * w;
      m.green += rgb.g * w;
      m.red += rgb.r * w;
    }
  }
  return m;
}

TEST(MeasureColorStatistics, TilesTogetherMeasureAsOnePassOverTheImage) {
  std::mt19937 random(20240611);
  const auto noise = [&](std::int32_t, std::int32_t) {
    const std::uint32_t bits = random();
    return ycc(static_cast<std::uint16_t>(bits % 44000),
               static_cast<std::int16_t>(static_cast<std::int32_t>((bits >> 8) % 9000) - 4000),
               static_cast<std::int16_t>(static_cast<std::int32_t>((bits >> 16) % 9000) - 5000),
               (bits >> 30) == 0);
  };
  for (const auto& [width, height] : std::to_array<std::array<std::int32_t, 2>>(
           {{3, 1}, {500, 300}, {2124, 1100}, {2600, 2100}})) {
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const auto image = test::yccImage(width, height, noise);
    const PlainMeasure plain = measureEverySecondPixel(*image);
    const ColorStatistics s = measureColorStatistics(image, true);
    EXPECT_NEAR(s.greenOverBlue, plain.green / plain.blue, 1e-6);
    EXPECT_NEAR(s.greenOverRed, plain.green / plain.red, 1e-6);
    const Levels levels = levelsFromHistogram(plain.histogram);
    EXPECT_FLOAT_EQ(s.levelGain, (levels.offset + 256.0f) * levels.gain / 256.0f);
  }
}

TEST(MeasureColorStatistics, LevelGainOfAUniformGreyLeavesItsBinAtZero) {
  struct Case {
    std::uint16_t luma;
    std::int32_t bin;
  };
  for (const Case& c : std::to_array<Case>({{1000, 5}, {17178, 100}, {40000, 232}, {43983, 255}})) {
    SCOPED_TRACE(c.luma);
    const auto image = test::uniformImage(300, 200, ycc(c.luma, 0, 0));
    // Low point b, high point b - 1: gain 1 and offset -b.
    expectStatistics(measureColorStatistics(image, true), 1.0f, 1.0f,
                     static_cast<float>(256 - c.bin) / 256.0f);
    EXPECT_EQ(measureColorStatistics(image, false).levelGain, 1.0f);
  }
}

TEST(MeasureColorStatistics, LevelGainClipsTheDarkestAndBrightestSamples) {
  // One sampled row of 100 samples: 2 of grey 5 (below 2.5 %, clipped away), 88 of grey
  // 100 and 10 of grey 232 (the top 2.5 % fall inside those).
  const auto image = test::yccImage(200, 1, [](std::int32_t, std::int32_t c) {
    const std::int32_t sample = c / 2;
    return ycc(sample < 2 ? 1000 : sample < 90 ? 17178 : 40000, 0, 0);
  });
  const float gain = 255.0f / (231 - 100);
  expectStatistics(measureColorStatistics(image, true), 1.0f, 1.0f,
                   (-100.0f * gain + 256.0f) * gain / 256.0f);
}

// Six tiles (3 x 2) of seeded noise across the whole luma range and both colour differences.
std::shared_ptr<xImage> noisyTiles() {
  std::mt19937 random(20240613);
  return test::yccImage(2600, 2100, [&](std::int32_t, std::int32_t) {
    const std::uint32_t bits = random();
    return ycc(static_cast<std::uint16_t>(bits % 44000),
               static_cast<std::int16_t>(static_cast<std::int32_t>((bits >> 8) % 9000) - 4000),
               static_cast<std::int16_t>(static_cast<std::int32_t>((bits >> 16) % 9000) - 5000));
  });
}

TEST(MeasureColorStatistics, OneWorkerDoingEveryTileGivesTheSameBytesAsOneWorkerPerTile) {
  const auto image = noisyTiles();
  for (const bool withHistogram : {false, true}) {
    SCOPED_TRACE(withHistogram ? "with the histogram" : "without the histogram");
    const ColorStatistics perTile = measureColorStatistics(image, withHistogram);
    ASSERT_NE(perTile.greenOverBlue, 1.0f) << "the image was measured";
    const qv::test::OneWorkerAtATime oneWorker;
    const ColorStatistics oneForAll = measureColorStatistics(image, withHistogram);
    EXPECT_EQ(std::memcmp(&oneForAll, &perTile, sizeof(ColorStatistics)), 0);
  }
}

// Whether no tile worker, some or all but the last could be started, the statistics stay
// neutral, as for an image without anything to measure, and nothing is thrown.
TEST(MeasureColorStatistics, ATileWorkerThatCannotStartLeavesTheStatisticsNeutral) {
  const auto image = noisyTiles();
  for (const int allowed : {0, 2, 5}) {
    SCOPED_TRACE(testing::Message() << allowed << " of 6 workers start");
    const qv::test::LimitedThreadStarts starts(allowed);
    ColorStatistics s{0.0f, 0.0f, 0.0f};
    EXPECT_NO_THROW(s = measureColorStatistics(image, true));
    expectStatistics(s, 1.0f, 1.0f, 1.0f);
  }
}

TEST(LevelsFromHistogram, ClipsTwoAndAHalfPercentAtBothEnds) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::size_t, std::uint64_t>> bins;
    std::int32_t low;
    std::int32_t high;
  };
  for (const Case& c : std::vector<Case>{
           // 1000 samples, clip 25: bins 10 and 250 hold less than that and are clipped.
           {"outliers clipped", {{10, 20}, {20, 10}, {100, 940}, {240, 10}, {250, 20}}, 20, 239},
           // A cumulative count of exactly the clip is kept at the low end and clipped at
           // the high end.
           {"exactly 2.5 %", {{0, 25}, {128, 950}, {255, 25}}, 0, 127},
           {"every bin alike",
            [] {
              std::vector<std::pair<std::size_t, std::uint64_t>> all;
              for (std::size_t b = 0; b < 256; ++b) all.emplace_back(b, 100);
              return all;
            }(),
            6, 248},
           {"one grey", {{77, 5000}}, 77, 76},
           {"all in the top bin", {{255, 10}}, 255, 254},
           // The high point runs below the first bin: nothing is read past the histogram.
           {"all in bin 0", {{0, 10}}, 0, -1},
           {"no samples", {}, 0, -1},
       }) {
    SCOPED_TRACE(c.what);
    GreyHistogram histogram{};
    for (const auto& [bin, count] : c.bins) histogram[bin] = count;
    const Levels levels = levelsFromHistogram(histogram);
    const std::int32_t range = c.high - c.low;
    const float gain = range > 0 ? 255.0f / static_cast<float>(range) : 1.0f;
    EXPECT_FLOAT_EQ(levels.gain, gain);
    EXPECT_FLOAT_EQ(levels.offset, -static_cast<float>(c.low) * gain);
  }
}

}  // namespace
}  // namespace mz
