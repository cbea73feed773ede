// Copyright Quorvane. All rights reserved.
// The host-side projection of the feature and person maps to classes, against a
// double-precision reference written here, and the row bands it is decoded in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "runner/skin/face_features_detector.h"
#include "runner/skin/human_detector.h"
#include "runner/skin/label_projection.h"
#include "skin_projection.h"
#include "support/thread_starts.h"

namespace model {
namespace {

using Band = std::pair<std::int32_t, std::int32_t>;

// Threads are recorded in order of arrival while the bands are sorted afterwards, so the same
// index in both vectors need not mean the same call.
struct BandCalls {
  std::vector<Band> bands;
  std::vector<std::thread::id> threads;
};

BandCalls bandsOf(std::int32_t rows, std::int32_t threads) {
  BandCalls calls;
  std::mutex mutex;
  parallelRows(
      [&](std::int32_t first, std::int32_t end) {
        // Bands may run at the same time on several threads, and both vectors are shared, so each
        // call records itself under the lock. The reads after parallelRows take no lock and rely
        // on it returning only once its bands are done.
        const std::lock_guard lock(mutex);
        calls.bands.emplace_back(first, end);
        calls.threads.push_back(std::this_thread::get_id());
      },
      rows, threads);
  std::sort(calls.bands.begin(), calls.bands.end());
  return calls;
}

TEST(ParallelRows, SplitsRowsIntoAtMostFourBands) {
  struct Case {
    std::int32_t rows, threads;
    std::vector<Band> bands;
  };
  // The thread count is capped at four bands, and band i starts at i * rows / bands rounded down:
  // 10 rows in 4 bands start at 0, 2, 5 and 7. A thread count of 0 gives one band. With 3 rows the
  // four bands do not fit, and the result is a single band instead of three.
  const Case cases[] = {
      {192, 0, {{0, 192}}},
      {192, 1, {{0, 192}}},
      {192, 2, {{0, 96}, {96, 192}}},
      {192, 3, {{0, 64}, {64, 128}, {128, 192}}},
      {192, 16, {{0, 48}, {48, 96}, {96, 144}, {144, 192}}},
      {10, 4, {{0, 2}, {2, 5}, {5, 7}, {7, 10}}},
      {3, 8, {{0, 3}}},  // fewer rows than bands
      {4, 8, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.threads << " threads");
    EXPECT_EQ(bandsOf(c.rows, c.threads).bands, c.bands);
  }
  // A single band runs on the calling thread.
  EXPECT_EQ(bandsOf(192, 1).threads, std::vector{std::this_thread::get_id()});
}

// Sixteen threads would normally mean four bands. With 0 or 2 starts allowed, the callback must
// run exactly once, over all 192 rows, so no row may already have been handed to a worker that did
// start.
TEST(ParallelRows, RunsEveryRowOnTheCallingThreadWhenAWorkerCannotStart) {
  for (const int allowed : {0, 2}) {
    SCOPED_TRACE(allowed);
    const qv::test::LimitedThreadStarts starts(allowed);
    const BandCalls calls = bandsOf(192, 16);
    EXPECT_EQ(calls.bands, (std::vector<Band>{{0, 192}}));
    EXPECT_EQ(calls.threads, std::vector{std::this_thread::get_id()});
  }
}

// The reference decode: class scores in double, the first highest wins, NaN never.
std::vector<std::uint8_t> referenceLabels(const std::vector<float>& src, int w, int h,
                                          std::span<const float> weights,
                                          std::span<const float> biases,
                                          std::vector<bool>* unclear = nullptr) {
  // Each source position yields a 2 x 2 block of labels, so the map is 2w by 2h.
  std::vector<std::uint8_t> out(4 * std::size_t(w) * h);
  if (unclear) unclear->assign(out.size(), false);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      for (int q = 0; q < 4; ++q) {
        // Starting at minus infinity with strict comparisons settles the edge cases: an equal
        // score does not displace an earlier class, and a NaN score compares false, so a position
        // with only NaN scores keeps label 0.
        double best = -std::numeric_limits<double>::infinity(), second = best;
        int label = 0;
        for (std::size_t k = 0; k < biases.size(); ++k) {
          double score = biases[k];
          // Weights hold 64 values per class, four sub-pixels for each of 16 channels: class 1,
          // channel 2, sub-pixel 3 is at 64 + 8 + 3 = 75. The source is stored plane by plane: for
          // w = 7 and h = 3, channel 2, row 1, column 3 is at (2 * 3 + 1) * 7 + 3 = 52.
          for (int ch = 0; ch < 16; ++ch) {
            score += double(weights[k * 64 + ch * 4 + q]) * src[(std::size_t(ch) * h + r) * w + c];
          }
          // The displaced best becomes the runner-up, so the gap between the two can be measured
          // after the last class.
          if (best < score) {
            second = best;
            best = score;
            label = int(k);
          } else if (second < score) {
            second = score;
          }
        }
        // The high bit of q picks the row in the 2 x 2 block and the low bit the column. With w =
        // 4, source (1, 2) and q = 3 land at row 3, column 5, which is index 29.
        const std::size_t at = std::size_t(2 * r + q / 2) * (2 * w) + 2 * c + q % 2;
        out[at] = std::uint8_t(label);
        // Scores this close may order differently in single precision.
        if (unclear) (*unclear)[at] = best - second < 1e-4;
      }
  return out;
}

// Values are laid out as 16 planes of h rows by w columns. The caller's fixed seed makes a failure
// repeatable.
std::vector<float> seededSource(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-2.0f, 2.0f);
  std::vector<float> src(16 * std::size_t(w) * h);
  for (float& v : src) v = value(random);
  return src;
}

void expectReferenceLabels(const ModelOutput& output, const std::vector<float>& src, int w,
                           int h, std::span<const float> weights, std::span<const float> biases) {
  ASSERT_NE(output.labels, nullptr);
  // The comparison loop below indexes the labels by the reference's size, so a wrong size has to
  // stop the helper here.
  ASSERT_EQ(output.labels->size(), 4 * std::size_t(w) * h);
  EXPECT_EQ(output.byteSize, std::int64_t(output.labels->size()));
  EXPECT_EQ(output.codedSize, 0);
  EXPECT_EQ(output.values, nullptr);
  std::vector<bool> unclear;
  const std::vector<std::uint8_t> expected = referenceLabels(src, w, h, weights, biases, &unclear);
  std::size_t mismatches = 0, skipped = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (unclear[i]) {
      ++skipped;
    } else if ((*output.labels)[i] != expected[i]) {
      ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0u);
  // Skipping is capped so that unclear positions cannot hide a broken decode. The division rounds
  // down: a 7 x 3 source has 84 labels and may skip none, a 144 x 5 source has 2880 and may skip
  // 2.
  EXPECT_LE(skipped, expected.size() / 1000);
}

// Random weights for 5 classes, so every class and sub-pixel competes.
struct SmallProjection {
  std::vector<float> weights, biases;
  SmallProjection() {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int i = 0; i < 5 * 64; ++i) weights.push_back(value(random));
    for (int i = 0; i < 5; ++i) biases.push_back(value(random));
  }
  LabelProjection projection() const { return {weights, biases}; }
};

TEST(LabelProjection, MatchesTheReferenceAtEverySizeAndBlockSplit) {
  const SmallProjection p;
  // Widths below, at and past one 32-column block, with a partial last block.
  const std::array<std::array<int, 2>, 4> sizes{{{7, 3}, {32, 2}, {144, 5}, {70, 9}}};
  // In blocks of 32 columns, 70 splits into 32 + 32 + 6 and 144 into four blocks and 16, while 7
  // is a partial block alone.
  for (const auto [w, h] : sizes) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    const std::vector<float> src = seededSource(w, h, unsigned(w * 100 + h));
    expectReferenceLabels(decodeProjectedLabels(src, w, h, p.projection(), "test"), src, w, h,
                          p.weights, p.biases);
  }
}

TEST(LabelProjection, TiesAndUnorderedScoresGiveTheLowerClass) {
  const SmallProjection p;
  std::vector<float> src = seededSource(4, 2, 5);
  // Zero weights and biases: every class scores 0 and class 0 wins everywhere.
  const std::vector<float> zeroWeights(5 * 64, 0.0f), zeroBiases(5, 0.0f);
  const ModelOutput ties = decodeProjectedLabels(src, 4, 2, {zeroWeights, zeroBiases}, "test");
  ASSERT_NE(ties.labels, nullptr);
  // A 4 x 2 source gives 8 x 4 = 32 labels.
  EXPECT_EQ(*ties.labels, std::vector<std::uint8_t>(32, 0));
  // NaN in every channel of source (1, 2): its four output pixels are 0, the rest decode.
  for (int ch = 0; ch < 16; ++ch) src[(ch * 2 + 1) * 4 + 2] = std::numeric_limits<float>::quiet_NaN();
  const ModelOutput nan = decodeProjectedLabels(src, 4, 2, p.projection(), "test");
  ASSERT_NE(nan.labels, nullptr);
  // The label map is 8 wide, so source row 1, column 2 covers rows 2 and 3, columns 4 and 5.
  for (const int at : {2 * 8 + 4, 2 * 8 + 5, 3 * 8 + 4, 3 * 8 + 5}) EXPECT_EQ((*nan.labels)[at], 0) << at;
}

TEST(LabelProjection, RefusesSourcesOfAnotherSize) {
  const SmallProjection p;
  // An 8 x 4 source holds 16 * 32 = 512 values. The calls below break one condition each: one
  // value too few, more values than 8 x 3 needs (384), a zero width, and 64 weights where five
  // biases need 320.
  const std::vector<float> src = seededSource(8, 4, 1);
  EXPECT_FALSE(hasDetection(decodeProjectedLabels(std::span(src).first(src.size() - 1), 8, 4,
                                                   p.projection(), "test")));
  EXPECT_FALSE(hasDetection(decodeProjectedLabels(src, 8, 3, p.projection(), "test")));
  EXPECT_FALSE(hasDetection(decodeProjectedLabels(src, 0, 4, p.projection(), "test")));
  EXPECT_FALSE(hasDetection(
      decodeProjectedLabels(src, 8, 4, {std::span(p.weights).first(64), p.biases}, "test")));
  // The fixed-size decoders must refuse these 512 values too: 192 x 192 and 256 x 144 positions
  // both come to 589824 values over 16 channels.
  EXPECT_FALSE(hasDetection(decodeFeatureLabels(std::span(src))));
  EXPECT_FALSE(hasDetection(decodePersonLabels(src, {512, 288})));
}

TEST(LabelProjection, FeatureAndPersonMapsUseTheirTablesAndSizes) {
  const std::vector<float> features = seededSource(192, 192, 2);
  expectReferenceLabels(decodeFeatureLabels(features), features, 192, 192,
                        kFeatureProjectionWeights, kFeatureProjectionBiases);
  // The person map is half the model size in each direction, so its doubled label map is back at
  // the model size. The variant is added to the seed to give each size its own source.
  for (const int variant : {1, 2, 0}) {
    const HumanModelSize size = humanModelSize(variant);
    SCOPED_TRACE(variant);
    const std::vector<float> person = seededSource(size.width / 2, size.height / 2, 3 + variant);
    expectReferenceLabels(decodePersonLabels(person, size), person, size.width / 2,
                          size.height / 2, kPersonProjectionWeights, kPersonProjectionBiases);
  }
}

}  // namespace
}  // namespace model
