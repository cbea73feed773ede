// Copyright Quorvane. All rights reserved.
#include "kernels/noise/edge_kernels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernels/noise/edge_args.h"
#include "noise_analysis_fixtures.h"
#include "support/assertion_capture.h"
#include "support/kernel_harness.h"

namespace mz::kernels {
namespace {

using parallelsdk::xKernelBody;
using parallelsdk::xKernelParam;
using parallelsdk::kernels::YccPixel;
using qv::test::bytesParam;
using qv::test::inImage;
using qv::test::outImage;
using qv::test::runBody;
using test::filled;
using test::LevelTable;
using test::map;
using test::MapImage;
using test::seededMap;
using test::seededTable;
using test::seededYcc;
using test::ycc;
using test::YccImage;

// -- Plain references, written from the formulas ------------------------------------------

std::int32_t valueOf(const YccPixel& p, int channel) {
  // Luma is stored as a 16-bit magnitude with its sign in the top bit of alphaSign. It is widened
  // before the negation, so the result covers -65535 .. 65535.
  if (channel == 0) return (p.alphaSign & 0x8000) ? -std::int32_t{p.luma} : p.luma;
  return channel == 1 ? p.cr : p.cb;
}

// The entry of a pixel: the bin runs on into the next level, bounded by the table and the
// buffer.
NoiseLevelEntry referenceEntry(const LevelTable& t, std::int32_t level, std::int32_t y) {
  // Bins are 2048 luma steps wide and each level has 23 of them, so luma 65535 at level 2 gives 46
  // + 31 = 77, which is bin 8 of level 3. Index 229 is the last of the table's 230 entries, and
  // bytes / 16 - 1 the last whole entry of a shorter buffer.
  std::int32_t index = std::max(level, 0) * 23 + (std::max(y, 0) >> 11);
  index = std::min({index, 229, t.bytes / 16 - 1});
  return t.entries[static_cast<std::size_t>(index)];
}

// A threshold below 1 gives 255 even for a difference of 0, which also avoids dividing by zero.
// Otherwise 150 against 200 gives 38250 / 200 = 191. The arithmetic is 64-bit because doubled
// table values can exceed 32 bits.
std::int64_t response(std::int64_t d, std::int64_t t) {
  return t < 1 ? 255 : std::min<std::int64_t>(d * 255 / t, 255);
}

// Byte c of a pixel is the strongest response among its eight neighbours, not their sum. The
// thresholds come from the centre's luma for all three channels, so a neighbour's own bin plays no
// part.
MapImage referenceEdges(const YccImage& in, const LevelTable& table, std::int32_t level,
                        bool colour) {
  // Each pair is column offset, then row offset. The neighbours lie two steps away, counting
  // columns plus rows; the four directly adjacent pixels are not read.
  static constexpr int kNeighbours[8][2] = {{0, -2}, {-1, -1}, {1, -1}, {-2, 0},
                                            {2, 0},  {-1, 1},  {1, 1},  {0, 2}};
  MapImage out(in.width(), in.height());
  for (int y = 0; y < in.height(); ++y) {
    for (int x = 0; x < in.width(); ++x) {
      const YccPixel& p = in.at(y, x);
      const NoiseLevelEntry e = referenceEntry(table, level, valueOf(p, 0));
      const std::int64_t t[3] = {2 * std::int64_t{e.luma}, 2 * std::int64_t{e.red},
                                 2 * std::int64_t{e.blue}};
      std::int64_t strength[3] = {0, 0, 0};
      for (const auto& n : kNeighbours) {
        // A neighbour outside the image is replaced by the nearest pixel inside. In a 1 x 1 image
        // each neighbour is thus the pixel itself, and its difference is 0.
        const YccPixel& q = in.at(std::clamp(y + n[1], 0, in.height() - 1),
                                  std::clamp(x + n[0], 0, in.width() - 1));
        for (int c = 0; c < 3; ++c) {
          std::int64_t s = response(std::abs(valueOf(q, c) - valueOf(p, c)), t[c]);
          // Colour responses are halved before the maximum, so they end at 127 even with zero
          // thresholds.
          if (c > 0) s >>= 1;
          strength[c] = std::max(strength[c], s);
        }
      }
      MapPixel m = map(static_cast<std::uint8_t>(strength[0]), 0, 0);
      if (colour) {
        // Luma strength sets a floor under both colour bytes that sinks with the level: 191 gives
        // 191 / 1 / 2 = 95 at level 0 and 191 / 4 / 2 = 23 at level 3. Without colour, bytes 1 and
        // 2 stay 0.
        const std::int64_t k = (strength[0] / (level + 1)) / 2;
        m.c[1] = static_cast<std::uint8_t>(std::max(k, strength[1]));
        m.c[2] = static_cast<std::uint8_t>(std::max(k, strength[2]));
      }
      out.at(y, x) = m;
    }
  }
  return out;
}

// The orientation lines, first and second sample.
constexpr int kLines[8][2][2] = {{{-2, 0}, {2, 0}},  {{-2, -1}, {2, 1}}, {{-2, -2}, {2, 2}},
                                 {{-1, -2}, {1, 2}}, {{0, -2}, {0, 2}},  {{1, -2}, {-1, 2}},
                                 {{2, -2}, {-2, 2}}, {{2, -1}, {-2, 1}}};

// The code is 1 plus the index of the line in kLines along which the channel changes least, or 0
// if no line costs less than 2^31 - 1.
std::uint8_t referenceCode(const YccImage& in, int x, int y, int channel) {
  const std::int64_t v = valueOf(in.at(y, x), channel);
  std::int64_t sums[8];
  for (int c = 0; c < 8; ++c) {
    sums[c] = 0;
    for (const auto& s : kLines[c]) {
      const int sx = x + s[0];
      const int sy = y + s[1];
      if (sx < 0 || sy < 0 || sx >= in.width() || sy >= in.height()) {
        // A sample outside the image costs 2^27 - 1 instead of being clamped. A line missing both
        // costs 268435454, still below the limit, so even a 1 x 1 image gets a code.
        sums[c] += 134217727;
      } else {
        // The shift rounds towards minus infinity, so a difference of -7 becomes -4 but 7 becomes
        // 3. Dividing by 2 would give -3 and other sums. A half can reach 65535, whose square
        // needs more than 32 bits.
        const std::int64_t half = (v - valueOf(in.at(sy, sx), channel)) >> 1;
        sums[c] += half * half;
      }
    }
  }
  // The first line gets code 1 only if it is below the limit. Later lines must be strictly
  // cheaper, so equal sums keep the lowest code, and if all eight reach the limit the code stays
  // 0.
  std::int64_t best = std::min<std::int64_t>(sums[0], 2147483647);
  std::uint8_t code = sums[0] < 2147483647 ? 1 : 0;
  for (int c = 1; c < 8; ++c) {
    if (sums[c] < best) {
      best = sums[c];
      code = static_cast<std::uint8_t>(c + 1);
    }
  }
  return code;
}

MapImage referenceOrientation(const YccImage& in, const MapImage& edges, bool colour) {
  MapImage out(in.width(), in.height());
  for (int y = 0; y < in.height(); ++y) {
    for (int x = 0; x < in.width(); ++x) {
      MapPixel m = map(0, 0, 0);
      for (int c = 0; c < (colour ? 3 : 1); ++c) {
        // A strength of 0 or 1 gives no code, decided per channel by that channel's own edge byte.
        m.c[c] = edges.at(y, x).c[c] < 2 ? 0 : referenceCode(in, x, y, c);
      }
      // Without colour the luma code is repeated in all three bytes, unlike the edge map, which
      // leaves bytes 1 and 2 at 0.
      if (!colour) m.c[1] = m.c[2] = m.c[0];
      out.at(y, x) = m;
    }
  }
  return out;
}

// The codes 1 .. 8 lie on a circle: 1 and 8 are min(7, 1) = 1 apart, and no two are more than 4
// apart.
int distance(int m, int v) { return std::min(std::abs(m - v), 8 - std::abs(m - v)); }

// A byte above 8 votes as the code of 1 .. 8 it equals modulo 8.
int direction(int byte) { return byte == 0 ? 0 : (byte - 1) % 8 + 1; }

// A centre above 8 favours no code: the highest score wins, a tie the lower code.
MapImage referenceCorrection(const MapImage& in, bool colour) {
  MapImage out(in.width(), in.height());
  for (int y = 0; y < in.height(); ++y) {
    for (int x = 0; x < in.width(); ++x) {
      MapPixel m = in.at(y, x);
      // The first and last columns are copied, because the 3 x 3 window would leave the row there.
      // Images of one or two columns therefore come back unchanged.
      if (x >= 1 && x <= in.width() - 2) {
        for (int c = 0; c < (colour ? 3 : 1); ++c) {
          const int k = in.at(y, x).c[c];
          if (k == 0) continue;
          auto score = [&](int cand) {
            int s = 0;
            for (int dy = -1; dy <= 1; ++dy) {
              // A row above or below the image is replaced by the centre's own row, so on the
              // first and last rows that row votes twice, the centre included.
              const int r = (y + dy < 0 || y + dy >= in.height()) ? y : y + dy;
              for (int dx = -1; dx <= 1; ++dx) {
                const int v = direction(in.at(r, x + dx).c[c]);
                // A vote counts from 64 for the same code down to 16 for the opposite one, and 0
                // does not vote. With centre 1 among eight 3s, code 1 scores 64 + 8 x 36 = 352 and
                // code 3 scores 36 + 8 x 64 = 548.
                if (v != 0) s += (8 - distance(cand, v)) * (8 - distance(cand, v));
              }
            }
            return s;
          };
          // Starting from the centre's own score and demanding a strictly higher one lets the
          // centre win ties. A centre above 8 starts at 0, so the first code with the highest
          // score replaces it.
          int result = k <= 8 ? k : 0;
          int best = k <= 8 ? score(k) : 0;
          for (int cand = 1; cand <= 8; ++cand) {
            if (score(cand) > best) {
              best = score(cand);
              result = cand;
            }
          }
          m.c[c] = static_cast<std::uint8_t>(result);
        }
      }
      out.at(y, x) = m;
    }
  }
  return out;
}

MapImage referenceAttenuation(const MapImage& in, std::int32_t level, bool gated) {
  // Both divisions truncate: level 0 gives 255 / 4 = 63, level 6 gives 255 / 7 = 36, level 20
  // gives 255 / 14 = 18.
  const int threshold = 255 / (level / 2 + 4);
  MapImage out(in.width(), in.height());
  for (int y = 0; y < in.height(); ++y) {
    const int below = std::min(y + 1, in.height() - 1);
    for (int x = 0; x < in.width(); ++x) {
      MapPixel m = in.at(y, x);
      if (x >= 1 && x <= in.width() - 2) {
        bool quiet = true;
        // The gate looks at six pixels: three in this row and three in the row below. The row
        // above is not read, and the last row stands in for its own missing row below.
        for (int r : {y, below}) {
          for (int dx = -1; dx <= 1; ++dx) quiet = quiet && in.at(r, x + dx).c[0] <= threshold;
        }
        // Byte 0 alone is halved; the other three bytes are copied.
        if (!gated || quiet) m.c[0] = static_cast<std::uint8_t>(m.c[0] >> 1);
      }
      out.at(y, x) = m;
    }
  }
  return out;
}

// -- Running the bodies as the pipeline queues them ----------------------------------------

struct EdgeMaps {
  // The detector writes its map to two outputs, and WholeImagesMatchTheFormula holds both to the
  // same reference.
  MapImage first;
  MapImage second;
};

// Settings come in as a ready parameter so that a test can pass a block of another type; the
// overload below builds the proper one from a level.
EdgeMaps detect(xKernelBody body, const YccImage& in, const LevelTable& table,
                xKernelParam settings) {
  EdgeMaps maps{MapImage(in.width(), in.height()), MapImage(in.width(), in.height())};
  runBody(body,
          {inImage(in), outImage(maps.first), outImage(maps.second), table.param(),
           std::move(settings)},
          in.height(), in.width());
  return maps;
}

EdgeMaps detect(xKernelBody body, const YccImage& in, const LevelTable& table, std::int32_t level) {
  return detect(body, in, table, bytesParam(EdgeDetectorSettings{level, 1, 1, level > 1}));
}

// referenceOrientation takes no level, so the 3 in the settings must have no effect on the codes.
MapImage orient(const YccImage& in, const MapImage& edges, bool colour) {
  MapImage out(in.width(), in.height());
  runBody(gradientTempBufferKernel,
          {inImage(in), inImage(edges), outImage(out), bytesParam(GradientSettings{3, colour})},
          in.height(), in.width());
  return out;
}

MapImage correct(const MapImage& in, bool colour) {
  MapImage out(in.width(), in.height());
  runBody(gradientCorrectionKernel,
          {inImage(in), outImage(out), bytesParam(GradientSettings{3, colour})}, in.height(),
          in.width());
  return out;
}

// Runs `body` over every row in pieces of `piece` columns, as a launch may split a row (the
// GPU hands it one pixel at a time).
void runInPieces(xKernelBody body, const std::vector<xKernelParam>& params, std::int32_t rows,
                 std::int32_t columns, std::int32_t piece) {
  // The range points into params, which outlives the calls. Spans are half open: 29 columns in
  // pieces of 5 end with columns 25 .. 28, and pieces of 28 leave a last span of one column.
  const parallelsdk::xParamRange range{params.data(), params.data() + params.size()};
  for (std::int32_t row = 0; row < rows; ++row) {
    for (std::int32_t first = 0; first < columns; first += piece) {
      body(range, parallelsdk::xRowSpan{row, first, std::min(first + piece, columns)});
    }
  }
}

MapImage correctInPieces(const MapImage& in, bool colour, std::int32_t piece) {
  MapImage out(in.width(), in.height());
  runInPieces(gradientCorrectionKernel,
              {inImage(in), outImage(out), bytesParam(GradientSettings{3, colour})}, in.height(),
              in.width(), piece);
  return out;
}

MapImage attenuate(const MapImage& in, xKernelParam settings) {
  MapImage out(in.width(), in.height());
  runBody(edgeStrengthKernel, {inImage(in), outImage(out), std::move(settings)}, in.height(),
          in.width());
  return out;
}

// An ASSERT in a helper returns from the helper alone. One call reports its first differing pixel
// and stops, while the calling test goes on with its next size or level.
template <class Pixel>
void expectSameImage(const qv::test::HostImage<Pixel>& actual,
                     const qv::test::HostImage<Pixel>& expected) {
  ASSERT_EQ(actual.width(), expected.width());
  ASSERT_EQ(actual.height(), expected.height());
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(actual.at(y, x), expected.at(y, x)) << "at column " << x << ", row " << y;
    }
  }
}

struct Size {
  int width;
  int height;
};
// Wide enough for an interior, thin enough that every sample clamps or goes missing, and
// wider than the CPU takes of a row at a time.
constexpr Size kSizes[] = {{13, 9}, {7, 1}, {1, 7}, {1, 1}, {2, 3}, {5, 5}, {300, 6}};

// -- Edge detectors -------------------------------------------------------------------------

TEST(NoiseEdgeDetector, WholeImagesMatchTheFormula) {
  // Thresholds 0..900 put zero thresholds in some bins; the luma ramp crosses many bins
  // and the level boundary of bin 22.
  const LevelTable table = seededTable(7, 0, 900);
  for (const Size& size : kSizes) {
    const YccImage in = seededYcc(11, size.width, size.height, -3000, 2600, 1800);
    for (std::int32_t level : {0, 1, 3, 8}) {
      for (bool colour : {true, false}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", level " << level
                                        << (colour ? ", colour" : ", luma only"));
        // The detector has a separate body for luma only, whereas orientation and correction
        // choose through a field of their settings.
        const EdgeMaps maps =
            detect(colour ? edgeDetectorKernel : edgeDetectorFastKernel, in, table, level);
        const MapImage expected = referenceEdges(in, table, level, colour);
        expectSameImage(maps.first, expected);
        expectSameImage(maps.second, expected);
      }
    }
  }
}

// Differences over the whole range of each channel against thresholds over the whole
// 32-bit range, zero and negative ones among them.
TEST(NoiseEdgeDetector, ExtremeValuesMatchTheFormula) {
  // Doubling thresholds of this size needs 64 bits: wrapped to 32 bits, a large positive one would
  // turn negative and make each neighbour count 255.
  const LevelTable table = seededTable(8, INT32_MIN, INT32_MAX);
  const YccImage in = seededYcc(12, 300, 6, 0, 0, 65535);
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "luma only");
    const EdgeMaps maps = detect(colour ? edgeDetectorKernel : edgeDetectorFastKernel, in, table, 0);
    expectSameImage(maps.first, referenceEdges(in, table, 0, colour));
  }
}

TEST(NoiseEdgeDetector, RowsHandedOverInPiecesMatchTheFormula) {
  const LevelTable table = seededTable(7, 0, 900);
  const YccImage in = seededYcc(13, 29, 6, -3000, 2600, 1800);
  // A pixel's neighbours lie up to two columns away, so in pieces of 1 or 2 they fall outside the
  // span handed over. They must still be read from the image, with clamping at the image's border
  // and not at the span's.
  for (std::int32_t piece : {1, 2, 5, 28}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece << " columns");
    EdgeMaps maps{MapImage(29, 6), MapImage(29, 6)};
    runInPieces(edgeDetectorKernel,
                {inImage(in), outImage(maps.first), outImage(maps.second), table.param(),
                 bytesParam(EdgeDetectorSettings{1, 1, 1, 0})},
                6, 29, piece);
    expectSameImage(maps.first, referenceEdges(in, table, 1, true));
  }
}

TEST(NoiseEdgeDetector, SinglePixelCases) {
  struct Case {
    const char* name;
    int width, height;
    YccPixel background;  // every pixel but the centre
    YccPixel centre;      // at the middle of the image
    NoiseLevelEntry entry;
    std::int32_t level;
    MapPixel colourResult;
    MapPixel lumaResult;
  };
  const Case cases[] = {
      {"zero thresholds count every neighbour 255 on a flat image",
       5,
       5,
       ycc(1000),
       ycc(1000),
       {0, 0, 0, 0},
       2,
       map(255, 127, 127),
       map(255, 0, 0)},
      {"negative thresholds count like zero",
       5,
       5,
       ycc(1000),
       ycc(1000),
       {-4, -4, -4, 0},
       2,
       map(255, 127, 127),
       map(255, 0, 0)},
      {"flat single row with thresholds gives 0",
       6,
       1,
       ycc(3000, 9, -9),
       ycc(3000, 9, -9),
       {10, 10, 10, 0},
       0,
       map(0, 0, 0),
       map(0, 0, 0)},
      {"flat single column with thresholds gives 0",
       1,
       6,
       ycc(3000, 9, -9),
       ycc(3000, 9, -9),
       {10, 10, 10, 0},
       0,
       map(0, 0, 0),
       map(0, 0, 0)},
      {"a difference of twice the threshold saturates",
       5,
       5,
       ycc(1000),
       ycc(1200),
       {100, 100, 100, 0},
       0,
       map(255, 127, 127),
       map(255, 0, 0)},
      {"below that it scales: 150 x 255 / 200",
       5,
       5,
       ycc(1000),
       ycc(1150),
       {100, 100, 100, 0},
       0,
       map(191, 95, 95),
       map(191, 0, 0)},
      {"the luma share is divided by the level + 1",
       5,
       5,
       ycc(1000),
       ycc(1150),
       {100, 100, 100, 0},
       3,
       map(191, 23, 23),
       map(191, 0, 0)},
      {"colour strengths are halved",
       5,
       5,
       ycc(1000, 0, 0),
       ycc(1000, 150, -200),
       {100, 100, 100, 0},
       9,
       map(0, 95, 127),
       map(0, 0, 0)},
      {"the sign of luma counts",
       5,
       5,
       ycc(100),
       ycc(-100),
       {100, 100, 100, 0},
       0,
       map(255, 127, 127),
       map(255, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelTable table;
    // Each bin holds the same entry, so the expected bytes depend on the level and the pixel
    // differences but not on the bin chosen.
    table.fill(c.entry);
    YccImage in = filled(c.width, c.height, c.background);
    // In the 5 x 5 cases all eight neighbours of the centre lie inside and have the background
    // value. In the one-row and one-column cases some are clamped.
    in.at(c.height / 2, c.width / 2) = c.centre;
    // Both bodies run on the same input: the luma byte must agree, and the fast one must leave the
    // colour bytes 0. In the colour case, 150 gives 191 >> 1 = 95 and 200 gives 255 >> 1 = 127.
    EXPECT_EQ(detect(edgeDetectorKernel, in, table, c.level).first.at(c.height / 2, c.width / 2),
              c.colourResult);
    EXPECT_EQ(
        detect(edgeDetectorFastKernel, in, table, c.level).first.at(c.height / 2, c.width / 2),
        c.lumaResult);
  }
}

// A pixel's luma picks its bin on the table level; from 47104 on the bins run into the
// next level; at the last level they stop at the table's last entry, whatever lies beyond.
TEST(NoiseEdgeDetector, LumaBinsAtTheEndOfALevel) {
  struct Case {
    std::int32_t luma;
    std::int32_t level;
    std::int32_t tableBytes;
    std::size_t expectedEntry;
  };
  const Case cases[] = {
      {45056, 2, 3680, 2 * 23 + 22},  // first luma of bin 22
      {47103, 2, 3680, 2 * 23 + 22},  // last luma of bin 22
      {47104, 2, 3680, 3 * 23 + 0},   // bin 23: bin 0 of the next level
      {65535, 2, 3680, 3 * 23 + 8},   // bin 31
      {65535, 7, 3680, 8 * 23 + 8},   // the coarsest level the table holds for any luma
      {47104, 9, 3680, 229},          // past the table: its last entry
      {65535, 9, 3680, 229},
      {65535, 12, 3680, 229},    // a level past the table
      {-5000, 4, 3680, 4 * 23},  // negative luma uses bin 0
      {30000, 4, 160, 9},        // a short buffer: its last whole entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "luma " << c.luma << ", level " << c.level);
    // Every entry, and ten more past the table, would make the flat image an edge; only
    // the expected one lets it through as flat.
    LevelTable table;
    // The ten extra entries are real storage behind the size the kernel is told. An index beyond
    // the table would thus meet a zero threshold and show up as an edge, not as a stray read.
    table.entries.resize(kNoiseTableEntries + 10);
    for (auto& e : table.entries) e = NoiseLevelEntry{0, 0, 0, 0};
    table.entries[c.expectedEntry] = NoiseLevelEntry{50, 50, 50, 0};
    table.bytes = c.tableBytes;
    const YccImage in = filled(3, 3, ycc(c.luma));
    EXPECT_EQ(detect(edgeDetectorKernel, in, table, c.level).first.at(1, 1), map(0, 0, 0));
  }
}

TEST(NoiseEdgeDetector, ABlockOfAnotherSizeReadsAsLevelZero) {
  const LevelTable table = seededTable(3, 0, 900);
  const YccImage in = seededYcc(5, 9, 7, 1000, 3000, 1500);
  // The 5 in this block must not be taken for a level; the expected image is that of level 0.
  const EdgeMaps maps = detect(edgeDetectorKernel, in, table, bytesParam(GradientSettings{5, 1}));
  expectSameImage(maps.first, referenceEdges(in, table, 0, true));
}

TEST(NoiseEdgeDetector, AMissingTableAssertsAndReadsAsZeroThresholds) {
  // The capture has to exist before the run so that it collects the messages the run raises.
  qv::test::AssertionCapture capture;
  const YccImage in = filled(4, 3, ycc(500));
  MapImage edges(4, 3);
  MapImage second(4, 3);
  runBody(edgeDetectorKernel,
          {inImage(in), outImage(edges), outImage(second),
           bytesParam(EdgeDetectorSettings{2, 1, 1, 1})},
          3, 4);
  // The settings block stands where the table should be, and then the list ends.
  EXPECT_THAT(capture.messages(),
              testing::IsSupersetOf({"Invalid Parameter Type", "Invalid Parameter Count"}));
  // Zero thresholds make even a flat image respond with 255 in luma and 255 >> 1 = 127 in colour.
  // The colour bytes would be the same at level 0 and level 2, so they do not tell which level was
  // read.
  EXPECT_EQ(edges.at(1, 1), map(255, 127, 127));
}

// -- Orientation ----------------------------------------------------------------------------

TEST(NoiseGradient, WholeImagesMatchTheFormula) {
  for (const Size& size : kSizes) {
    // Small steps against the noise so that every code occurs; edge bytes 0..3, so some
    // pixels are below the strength that gets a code.
    const YccImage in = seededYcc(21, size.width, size.height, 20000, 40, 3000);
    const MapImage edges = seededMap(22, size.width, size.height, 3);
    for (bool colour : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << size.width << " x " << size.height << (colour ? ", colour" : ", luma only"));
      expectSameImage(orient(in, edges, colour), referenceOrientation(in, edges, colour));
    }
  }
}

// Differences over the whole range of each channel: squared half differences near 2^32.
TEST(NoiseGradient, ExtremeValuesMatchTheFormula) {
  const YccImage in = seededYcc(23, 300, 6, 0, 0, 65535);
  const MapImage edges = seededMap(24, 300, 6, 3);
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "luma only");
    expectSameImage(orient(in, edges, colour), referenceOrientation(in, edges, colour));
  }
}

TEST(NoiseGradient, RowsHandedOverInPiecesMatchTheFormula) {
  const YccImage in = seededYcc(25, 29, 6, 20000, 40, 3000);
  const MapImage edges = seededMap(26, 29, 6, 3);
  // Seven of the eight lines have samples in other columns, so a one-column span must read outside
  // itself. A sample counts as missing at the image's border, not at the end of the span.
  for (std::int32_t piece : {1, 2, 5, 28}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece << " columns");
    MapImage out(29, 6);
    runInPieces(gradientTempBufferKernel,
                {inImage(in), inImage(edges), outImage(out), bytesParam(GradientSettings{3, 1})},
                6, 29, piece);
    expectSameImage(out, referenceOrientation(in, edges, true));
  }
}

TEST(NoiseGradient, Cases) {
  struct Case {
    const char* name;
    int width, height;
    std::int32_t luma, rowStep, columnStep;  // luma + rowStep x row + columnStep x column
    int x, y;
    std::optional<YccPixel> centre;  // written at (x, y)
    MapPixel edges;             // at every pixel
    bool colour;
    MapPixel expected;
  };
  // On the steep ramp the vertical line costs 2 x 9000^2 = 162000000, more than the 2^27 - 1 of a
  // horizontal line with one sample missing. On the last row of the ramp across, the horizontal
  // line costs 2 x 3000^2 = 18000000, less than that same penalty, and wins.
  const Case cases[] = {
      {"flat area: every sum 0, the first code",
       9,
       9,
       1000,
       0,
       0,
       4,
       4,
       {},
       map(2, 2, 2),
       true,
       map(1, 1, 1)},
      {"strength below 2 gets no code",
       9,
       9,
       1000,
       0,
       0,
       4,
       4,
       {},
       map(1, 2, 0),
       true,
       map(0, 1, 0)},
      {"luma only: the luma code in three bytes",
       9,
       9,
       1000,
       500,
       0,
       4,
       4,
       {},
       map(2, 0, 0),
       false,
       map(1, 1, 1)},
      {"a ramp across the columns runs vertically",
       9,
       9,
       1000,
       0,
       500,
       4,
       4,
       {},
       map(2, 2, 2),
       true,
       map(5, 1, 1)},
      {"a ramp down the rows runs horizontally",
       9,
       9,
       1000,
       500,
       0,
       4,
       4,
       {},
       map(2, 2, 2),
       true,
       map(1, 1, 1)},
      {"first column of a flat image: the first line inside the image",
       9,
       9,
       1000,
       0,
       0,
       0,
       4,
       {},
       map(2, 2, 2),
       true,
       map(5, 5, 5)},
      {"first column of a steep ramp: a line with a missing sample beats a steep one",
       9,
       7,
       1000,
       9000,
       0,
       0,
       3,
       {},
       map(2, 2, 2),
       true,
       map(1, 5, 5)},
      {"last row of a ramp across: a line inside beats the level one that leaves",
       9,
       7,
       1000,
       0,
       3000,
       4,
       6,
       {},
       map(2, 2, 2),
       true,
       map(1, 1, 1)},
      {"sums of 2^31 - 1 or more give no code", 5, 5, -65535, 0, 0, 2, 2, ycc(65535, 0, 0),
       map(2, 2, 2), true, map(0, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YccImage in(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Colour is constant over the image, so its expected code is the first line lying wholly
        // inside, whatever the luma ramp does. In the last case the centre's colour differs from
        // it, but equally along all lines, which again leaves code 1.
        in.at(y, x) = ycc(c.luma + c.rowStep * y + c.columnStep * x, 7, -7);
      }
    }
    if (c.centre) in.at(c.y, c.x) = *c.centre;
    const MapImage edges = filled(c.width, c.height, c.edges);
    EXPECT_EQ(orient(in, edges, c.colour).at(c.y, c.x), c.expected);
  }
}

// A line with a missing sample costs 2^27 - 1 for it: on the first row the vertical line
// (one sample missing, the other equal) beats a horizontal line of exactly 2^27.
TEST(NoiseGradient, AMissingSampleCostsTwoToThe27MinusOne) {
  // Each end of the horizontal line is 16384 away, half of that is 8192, and two squares of 2^26
  // make 2^27. The vertical line ends on an equal pixel and costs 2^27 - 1, so it wins by one; the
  // 21000 background makes the remaining lines dearer.
  YccImage in = filled(5, 3, ycc(21000));
  in.at(0, 2) = ycc(20000);
  in.at(0, 0) = ycc(20000 + 16384);
  in.at(0, 4) = ycc(20000 - 16384);
  in.at(2, 2) = ycc(20000);
  EXPECT_EQ(orient(in, filled(5, 3, map(2, 2, 2)), true).at(0, 2), map(5, 1, 1));
}

// The last pixel two columns from the end of the row has only the lines that stay within
// its column and the next: a flat view of a wider image, whose next column would make the
// horizontal line perfect, gives the first of those (code 4).
TEST(NoiseGradient, ReadsNothingBeyondTheRowEnd) {
  const YccImage in = filled(10, 5, ycc(800));
  const MapImage edges = filled(10, 5, map(2, 2, 2));
  MapImage out(9, 5);
  runBody(gradientTempBufferKernel,
          {test::narrowView(in, 9, parallelsdk::kParamInImage),
           test::narrowView(edges, 9, parallelsdk::kParamInImage), outImage(out),
           bytesParam(GradientSettings{0, 1})},
          5, 9);
  EXPECT_EQ(out.at(2, 7), map(4, 4, 4));
  // Column 6 reaches column 8, the last one of the view, so its horizontal line is complete and
  // code 1 wins. Together the two checks fix the border to the exact column.
  EXPECT_EQ(out.at(2, 6), map(1, 1, 1));
}

// -- Orientation correction -----------------------------------------------------------------

TEST(NoiseGradientCorrection, WholeImagesMatchTheFormula) {
  // The sizes of one and two columns have no inner column, so for them the test demands a plain
  // copy.
  for (const Size& size : kSizes) {
    const MapImage in = seededMap(31, size.width, size.height, 8, 5);
    for (bool colour : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << size.width << " x " << size.height << (colour ? ", colour" : ", luma only"));
      expectSameImage(correct(in, colour), referenceCorrection(in, colour));
    }
  }
}

TEST(NoiseGradientCorrection, StrayBytesVoteAsTheirCodesOnEveryColumn) {
  // Bytes up to 255 reach the votes: 9 counts as 1, 16 as 8, and 255 as 254 % 8 + 1 = 7.
  const MapImage in = seededMap(43, 300, 5, 255, 5);
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "luma only");
    expectSameImage(correct(in, colour), referenceCorrection(in, colour));
  }
}

TEST(NoiseGradientCorrection, RowsHandedOverInPiecesMatchTheFormula) {
  const MapImage in = seededMap(37, 29, 6, 8, 5);
  // The window reaches one column to each side, so in one-column pieces both side columns lie
  // outside the span. The copied border columns must remain those of the image and not of each
  // piece.
  for (std::int32_t piece : {1, 2, 5, 28}) {
    SCOPED_TRACE(testing::Message() << "pieces of " << piece << " columns");
    expectSameImage(correctInPieces(in, true, piece), referenceCorrection(in, true));
  }
}

TEST(NoiseGradientCorrection, Votes) {
  struct Case {
    const char* name;
    std::uint8_t centre;
    std::vector<std::uint8_t> ring;  // the eight neighbours, row by row
    std::uint8_t expected;
  };
  // In the circular case code 8 scores 6 x 64 + 3 x 49 = 531 and code 1 scores 3 x 64 + 6 x 49 =
  // 486. A distance taken without the wrap would put 8 and 1 seven apart and keep the 1.
  const Case cases[] = {
      {"a tie keeps the centre: 1 with one neighbour of 2 (113 each)",
       1,
       {0, 0, 0, 0, 2, 0, 0, 0},
       1},
      {"1 surrounded by 3 becomes 3 (548 against 352 and 441)", 1, {3, 3, 3, 3, 3, 3, 3, 3}, 3},
      {"0 stays 0 whatever surrounds it", 0, {4, 4, 4, 4, 4, 4, 4, 4}, 0},
      {"codes are circular: 8 and 1 neighbours pull 1 towards 8", 1, {8, 8, 8, 8, 8, 8, 1, 1}, 8},
      {"a lone code among zeros stays", 6, {0, 0, 0, 0, 0, 0, 0, 0}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapImage in = filled(3, 3, map(0, 0, 0));
    // Position 4 is the centre. It is skipped without advancing k, so the eight ring values land
    // around it in reading order.
    for (int i = 0, k = 0; i < 9; ++i) {
      if (i == 4) continue;
      const std::uint8_t v = c.ring[static_cast<std::size_t>(k++)];
      in.at(i / 3, i % 3) = map(v, v, v);
    }
    // The 9 in the fourth byte does not vote and has to come through unchanged.
    in.at(1, 1) = map(c.centre, c.centre, c.centre, 9);
    EXPECT_EQ(correct(in, true).at(1, 1), map(c.expected, c.expected, c.expected, 9));
  }
}

TEST(NoiseGradientCorrection, LumaOnlyFiltersByteZeroAndBordersAreCopied) {
  MapImage in = filled(4, 3, map(3, 3, 3, 7));
  in.at(1, 1) = map(1, 1, 1, 7);
  in.at(1, 0) = map(5, 5, 5, 7);
  const MapImage out = correct(in, false);
  // Byte 0 sees seven 3s, one 5 and its own 1: code 3 scores 7 x 64 + 36 + 36 = 520 against 332
  // for code 1. Bytes 1 and 2 have the same surroundings but keep their 1, since colour is off.
  EXPECT_EQ(out.at(1, 1), map(3, 1, 1, 7));
  EXPECT_EQ(out.at(1, 0), map(5, 5, 5, 7));  // first column
  EXPECT_EQ(out.at(0, 3), map(3, 3, 3, 7));  // last column
}

// -- Edge-strength attenuation --------------------------------------------------------------

TEST(NoiseEdgeStrength, WholeImagesMatchTheFormula) {
  for (const Size& size : kSizes) {
    const MapImage in = seededMap(41, size.width, size.height, 120, 3);
    // The thresholds at these levels are 63, 36 and 18, so the same seeded bytes meet a wide, a
    // middle and a narrow gate.
    for (std::int32_t level : {0, 6, 20}) {
      for (std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << ", level " << level
                                        << ", mode " << mode);
        expectSameImage(attenuate(in, bytesParam(EdgeAttenuateSettings{level, 0, mode})),
                        referenceAttenuation(in, level, mode != 0));
      }
    }
  }
}

TEST(NoiseEdgeStrength, Cases) {
  struct Case {
    const char* name;
    EdgeAttenuateSettings settings;
    int loudRow;        // the row of a 3 x 2 image whose last pixel is loud
    std::uint8_t loud;  // its byte 0
    int row;            // the row tested at column 1
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"mode 0 halves regardless", {0, 0, 0}, 0, 255, 0, 15},
      {"mode 1, threshold 63 at level 0: 63 is quiet", {0, 0, 1}, 0, 63, 0, 15},
      {"mode 1, 64 is not", {0, 0, 1}, 0, 64, 0, 30},
      {"level 6: threshold 36", {6, 0, 1}, 0, 37, 0, 30},
      {"level 6: 36 is quiet", {6, 0, 1}, 0, 36, 0, 15},
      {"the row below counts", {0, 0, 1}, 1, 64, 0, 30},
      {"the row above does not; the last row is its own row below", {0, 0, 1}, 0, 64, 1, 15},
      {"only the low byte of the mode counts", {0, 0, 0x100}, 0, 255, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Column 1 is the one inner column of a 3 x 2 image, and its 30 lies below both thresholds in
    // use. The loud pixel alone therefore decides between 15 and 30.
    MapImage in = filled(3, 2, map(30, 200, 201, 3));
    in.at(c.loudRow, 2) = map(c.loud, 200, 201, 3);
    const MapImage out = attenuate(in, bytesParam(c.settings));
    EXPECT_EQ(out.at(c.row, 1), map(c.expected, 200, 201, 3));
    EXPECT_EQ(out.at(c.row, 0), in.at(c.row, 0));  // first and last columns keep theirs
    EXPECT_EQ(out.at(c.row, 2), in.at(c.row, 2));
  }
}

TEST(NoiseEdgeStrength, CopiesTheWholeRowWhateverTheLaunchWidth) {
  const MapImage in = seededMap(43, 6, 2, 255, 3);
  MapImage out(6, 2);
  // The launch is one column wide, yet the body handles the full row of 6 in one call. It must
  // therefore be launched once per row; the tests here do not run it in pieces.
  runBody(edgeStrengthKernel,
          {inImage(in), outImage(out), bytesParam(EdgeAttenuateSettings{0, 0, 0})}, 2, 1);
  expectSameImage(out, referenceAttenuation(in, 0, false));
}

}  // namespace
}  // namespace mz::kernels
