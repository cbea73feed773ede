// Copyright Quorvane. All rights reserved.
#include "kernels/noise/smooth_edges_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "kernels/noise/edge_args.h"
#include "noise_analysis_fixtures.h"
#include "support/kernel_harness.h"

namespace mz::kernels {
namespace {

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

// -- A plain reference, written from the formulas -------------------------------------------

std::int64_t valueOf(const YccPixel& p, int channel) {
  // Bit 15 of alphaSign carries the sign of luma and the luma field only its magnitude, so the two
  // are joined here. The 64-bit result lets later products with thresholds run without overflow.
  if (channel == 0) return (p.alphaSign & 0x8000) ? -std::int64_t{p.luma} : p.luma;
  return channel == 1 ? p.cr : p.cb;
}

// The two ring offsets of each code.
constexpr int kLines[8][2][2] = {{{-2, 0}, {2, 0}},  {{-2, -1}, {2, 1}}, {{-2, -2}, {2, 2}},
                                 {{-1, -2}, {1, 2}}, {{0, -2}, {0, 2}},  {{1, -2}, {-1, 2}},
                                 {{2, -2}, {-2, 2}}, {{2, -1}, {-2, 1}}};

// The expected value of one channel is a weighted mean of the centre, with weight T, and up to
// five samples on each side along the code's line. A sample at distance d from the centre value
// weighs T - d, so closer values count more. A code outside 1 .. 8 has no line and returns the
// value untouched.
std::int64_t referenceChannel(const YccImage& in, int x, int y, int channel, int code,
                              std::int32_t threshold, std::int32_t level) {
  const std::int64_t v = valueOf(in.at(y, x), channel);
  if (code < 1 || code > 8) return v;
  // Widened before multiplying, since four times a large 32-bit threshold no longer fits in 32
  // bits.
  std::int64_t t = (level < 2 ? 4 : 2) * std::int64_t{threshold};
  // The centre's weight must not be 0, or the division at the end would divide by zero. With T = 1
  // the limits become 1, 1, 0, 0, 0, so equal samples are taken at steps 1 and 2 and step 3 ends
  // the walk.
  if (t == 0) t = 1;
  // The allowed distance shrinks as the walk moves out: T = 200 gives 200, 200, 133, 100, 100. A
  // negative T makes every limit negative, so both walks stop at once and the mean is T * v / T,
  // the centre itself.
  const std::int64_t limits[5] = {t, t, 2 * t / 3, t / 2, t / 2};
  std::int64_t sum = t * v;
  std::int64_t weight = t;
  // The two offsets point in opposite directions and each walk ends on its own, so an edge on one
  // side leaves the samples of the other side in the mean.
  for (const auto& o : kLines[code - 1]) {
    for (int k = 1; k <= 5; ++k) {
      // Offsets are in half pixels per step: 2 moves one pixel each step, while 1 gives 0, 1, 1,
      // 2, 2 over the five steps. Truncation makes -1 give the mirror image 0, -1, -1, -2, -2;
      // rounding down would break that symmetry.
      const int sx = x + k * o[0] / 2;  // truncated towards zero
      const int sy = y + k * o[1] / 2;
      if (sx < 0 || sy < 0 || sx >= in.width() || sy >= in.height()) break;
      const std::int64_t s = valueOf(in.at(sy, sx), channel);
      const std::int64_t d = s > v ? s - v : v - s;
      // The comparison is strict and ends the whole walk, so similar values beyond an edge are not
      // averaged in. It also keeps T - d above 0 for each sample taken.
      if (d >= limits[k - 1]) break;
      weight += t - d;
      sum += (t - d) * s;
    }
  }
  // The weights share one sign, so the mean stays between the smallest and largest values used and
  // still fits the channel. Integer division drops the fraction towards zero, for negative values
  // too.
  return sum / weight;
}

// Each level has 23 bins, each 2048 luma values wide. Level 5 with luma 2500 gives 5 * 23 + 1 =
// 116. Negative levels and negative lumas count as 0, and only the final index is capped, at 229.
NoiseLevelEntry referenceEntry(const LevelTable& t, std::int32_t level, std::int64_t y) {
  const std::int64_t index =
      std::min<std::int64_t>(std::max(level, 0) * 23 + (std::max<std::int64_t>(y, 0) >> 11), 229);
  return t.entries[static_cast<std::size_t>(index)];
}

YccImage referenceSmooth(const YccImage& in, const MapImage& codes, const LevelTable& table,
                         const SmoothEdgesSettings& s) {
  YccImage out(in.width(), in.height());
  for (int y = 0; y < in.height(); ++y) {
    for (int x = 0; x < in.width(); ++x) {
      const YccPixel& p = in.at(y, x);
      // Copying comes before the clamping of luma, so a negative luma and its sign bit survive in
      // this mode only.
      if (s.copyOnly != 0) {
        out.at(y, x) = p;
        continue;
      }
      // One entry, picked by the centre's unsmoothed luma, supplies the thresholds of all three
      // channels.
      const NoiseLevelEntry e = referenceEntry(table, s.tableLevel, valueOf(p, 0));
      const MapPixel& c = codes.at(y, x);
      const std::int64_t luma = referenceChannel(in, x, y, 0, c.c[0], e.luma, s.tableLevel);
      // Starting from the input pixel keeps its alpha, and its colour when colour smoothing is
      // off.
      YccPixel q = p;
      // Luma is clamped at 0 after the averaging, so negative neighbours still pull the mean down.
      // As the result cannot be negative, the sign bit is cleared next, leaving the 15 alpha bits.
      q.luma = static_cast<std::uint16_t>(std::max<std::int64_t>(luma, 0));
      q.alphaSign = static_cast<std::uint16_t>(p.alphaSign & 0x7FFF);
      if (s.colour != 0) {
        q.cr =
            static_cast<std::int16_t>(referenceChannel(in, x, y, 1, c.c[1], e.red, s.tableLevel));
        q.cb =
            static_cast<std::int16_t>(referenceChannel(in, x, y, 2, c.c[2], e.blue, s.tableLevel));
      }
      out.at(y, x) = q;
    }
  }
  return out;
}

// -- Running the body as the pipeline queues it ---------------------------------------------

YccImage smooth(const YccImage& in, const MapImage& codes, const LevelTable& table,
                xKernelParam settings) {
  YccImage out(in.width(), in.height());
  // The parameters are bound by position: input, output, codes, level table, settings. The extent
  // follows as rows, then columns.
  runBody(smoothEdgesKernel,
          {inImage(in), outImage(out), inImage(codes), table.param(), std::move(settings)},
          in.height(), in.width());
  return out;
}

YccImage smooth(const YccImage& in, const MapImage& codes, const LevelTable& table,
                const SmoothEdgesSettings& s) {
  return smooth(in, codes, table, bytesParam(s));
}

// ASSERT_EQ returns from this helper at the first differing pixel, so a bad image reports one
// failure and the caller goes on to its next case.
void expectSameImage(const YccImage& actual, const YccImage& expected) {
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      ASSERT_EQ(actual.at(y, x), expected.at(y, x)) << "at column " << x << ", row " << y;
    }
  }
}

TEST(NoiseSmoothEdges, WholeImagesMatchTheFormula) {
  struct Case {
    const char* name;
    int width;
    int height;
    std::int32_t lowThreshold;
    std::int32_t highThreshold;
    std::uint8_t highCode;
  };
  // Thresholds 0..300, noise of +-700: some samples are taken, some end their walk. 17 x 15
  // has an interior eleven rows and columns away from every border, 300 x 12 one of two
  // rows and more columns than the CPU takes at a time; the other sizes are all border.
  const Case cases[] = {
      {"17 x 15", 17, 15, 0, 300, 8},
      {"11 x 11", 11, 11, 0, 300, 8},
      {"9 x 1", 9, 1, 0, 300, 8},
      {"1 x 9", 1, 9, 0, 300, 8},
      {"3 x 3", 3, 3, 0, 300, 8},
      {"12 x 2", 12, 2, 0, 300, 8},
      {"a wide interior, codes above 8 among them", 300, 12, 0, 300, 9},
      // A positive threshold takes every sample with weights near 2^33, a negative one none.
      {"thresholds over the whole 32-bit range", 300, 12, INT32_MIN, INT32_MAX, 9},
  };
  // The seeds are fixed, so a failing case repeats exactly. The luma ramp starts at -1500 and
  // climbs 900 per column and row, which puts negative lumas in the top left corner.
  for (const Case& c : cases) {
    const LevelTable table = seededTable(51, c.lowThreshold, c.highThreshold);
    const YccImage in = seededYcc(52, c.width, c.height, -1500, 900, 700);
    const MapImage codes = seededMap(53, c.width, c.height, c.highCode);
    // Levels 0 and 1 use four times the threshold, 2 and 5 twice, and each level starts at its own
    // place in the table.
    for (std::int32_t level : {0, 1, 2, 5}) {
      for (std::int32_t colour : {0, 1}) {
        SCOPED_TRACE(testing::Message() << c.name << ", level " << level
                                        << (colour ? ", colour" : ", luma only"));
        const SmoothEdgesSettings s{0, level, colour};
        expectSameImage(smooth(in, codes, table, s), referenceSmooth(in, codes, table, s));
      }
    }
  }
}

// One row of luma values with the code of the tested pixel; every other channel flat.
TEST(NoiseSmoothEdges, WalksAlongARow) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> row;
    int x;              // the tested pixel
    std::uint8_t code;  // its luma code; 0 elsewhere
    std::int32_t level;
    std::int32_t expected;
    std::int32_t threshold = 100;  // the luma threshold of every entry
  };
  // With the default threshold of 100, T is 400 at levels 0 and 1 and 200 from level 2. For 1000
  // beside 1300 at level 1 the sample weighs 400 - 300 = 100, giving (400 * 1000 + 100 * 1300) /
  // 500 = 1060.
  const Case cases[] = {
      {"a flat area comes back unchanged", {700, 700, 700, 700, 700, 700, 700}, 3, 1, 0, 700},
      {"a step across the walk ends it: the samples beyond do not count",
       {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1400, 1010, 1010, 1010},
       5,
       1,
       0,
       1000},
      {"without the step they would",
       {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1010, 1010, 1010},
       5,
       1,
       0,
       1002},
      {"levels 0 and 1 take four times the threshold: 300 is close", {1000, 1300}, 0, 1, 1, 1060},
      {"from level 2 twice the threshold: 300 is too far", {1000, 1300}, 0, 1, 2, 1000},
      {"step 4 needs a distance below T / 2: 100 of T = 200 ends the walk",
       {1000, 1000, 1000, 1000, 1100, 1000},
       0,
       1,
       2,
       1000},
      {"99 is taken, and so is step 5", {1000, 1000, 1000, 1000, 1099, 1000}, 0, 1, 2, 1009},
      {"step 3 needs a distance below 2T / 3: 133 of T = 200 ends the walk",
       {1000, 1000, 1000, 1133, 1000, 1000},
       0,
       1,
       2,
       1000},
      {"132 is taken", {1000, 1000, 1000, 1132, 1000, 1000}, 0, 1, 2, 1008},
      {"the first pixel walks one way only", {1000, 1100, 1000}, 0, 1, 2, 1020},
      {"a single pixel takes no sample", {1234}, 0, 3, 0, 1234},
      {"a negative luma with no sample comes back as 0", {-500}, 0, 1, 0, 0},
      {"a vertical code walks no sample of a single row", {1000, 1300, 1000}, 1, 5, 0, 1300},
      {"a code above 8 keeps the value", {1000, 1300, 1000}, 1, 9, 0, 1300},
      {"a threshold of 0 counts as 1: only equal samples are taken",
       {1000, 1000, 999},
       0,
       1,
       0,
       1000,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelTable table;
    // Every entry is the same, so the tested pixel's luma bin does not matter.
    table.fill(NoiseLevelEntry{c.threshold, 100, 100, 0});
    const int width = static_cast<int>(c.row.size());
    YccImage in(width, 1);
    for (int x = 0; x < width; ++x) in.at(0, x) = ycc(c.row[x], 40, -40, 0x1234);
    MapImage codes = filled(width, 1, map(0, 0, 0));
    codes.at(0, c.x) = map(c.code, 1, 1);
    const YccPixel out = smooth(in, codes, table, SmoothEdgesSettings{0, c.level, 1}).at(0, c.x);
    EXPECT_EQ(out, ycc(c.expected, 40, -40, 0x1234));
  }
}

TEST(NoiseSmoothEdges, PixelCases) {
  struct Case {
    const char* name;
    SmoothEdgesSettings settings;
    MapPixel codes;
    YccPixel centre;  // the others are ycc(2000, 300, -300)
    YccPixel expected;
  };
  // With a threshold of 100 at level 0 (T = 400), ten samples at distance 100 pull a
  // centre at 1900 to (400 x 1900 + 10 x 300 x 2000) / 3400 = 1988; colour likewise, from
  // 200 to 288 and from -200 to -288 (truncated towards zero).
  const Case cases[] = {
      {"codes 0 keep the values but lose the sign of luma",
       {0, 0, 1},
       map(0, 0, 0),
       ycc(-700, 5, 6, 0x2222),
       ycc(0, 5, 6, 0x2222)},
      {"codes 0 keep a positive pixel whole",
       {0, 0, 1},
       map(0, 0, 0),
       ycc(700, 5, 6, 0x2222),
       ycc(700, 5, 6, 0x2222)},
      {"copy only keeps a negative luma and its sign",
       {1, 0, 1},
       map(1, 1, 1),
       ycc(-700, 5, 6, 0x2222),
       ycc(-700, 5, 6, 0x2222)},
      {"every channel along its own code",
       {0, 0, 1},
       map(5, 1, 3),
       ycc(1900, 200, -200, 0x11),
       ycc(1988, 288, -288, 0x11)},
      {"luma only copies the colour",
       {0, 0, 0},
       map(5, 1, 3),
       ycc(1900, 200, -200, 0x11),
       ycc(1988, 200, -200, 0x11)},
      {"a colour code 0 keeps that channel",
       {0, 0, 1},
       map(5, 0, 3),
       ycc(1900, 200, -200, 0x11),
       ycc(1988, 200, -288, 0x11)},
  };
  LevelTable table;
  table.fill(NoiseLevelEntry{100, 100, 100, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Five steps from the centre of an 11 x 11 image end exactly on its border, so both walks are
    // complete. The uniform surroundings make every direction give the same mean.
    YccImage in = filled(11, 11, ycc(2000, 300, -300, 0x11));
    in.at(5, 5) = c.centre;
    const MapImage codes = filled(11, 11, c.codes);
    EXPECT_EQ(smooth(in, codes, table, c.settings).at(5, 5), c.expected);
  }
}

// A walk ends at the row's end even where storage goes on: the view of a wider image
// hides a sample that would pull the average up.
TEST(NoiseSmoothEdges, ReadsNothingBeyondTheRowEnd) {
  YccImage in = filled(18, 11, ycc(1000));
  // At distance 100 the hidden column lies within every limit of T = 400 and would be taken if a
  // walk reached it.
  for (int y = 0; y < 11; ++y) in.at(y, 17) = ycc(1100);
  const MapImage codes = filled(18, 11, map(1, 1, 1));
  LevelTable table;
  table.fill(NoiseLevelEntry{100, 100, 100, 0});
  YccImage out(17, 11);
  runBody(smoothEdgesKernel,
          {test::narrowView(in, 17, parallelsdk::kParamInImage), outImage(out),
           test::narrowView(codes, 17, parallelsdk::kParamInImage), table.param(),
           bytesParam(SmoothEdgesSettings{0, 0, 1})},
          11, 17);
  // Walks from columns 12 to 16 would reach column 17 within five steps; column 12, for one, would
  // then come out as 1006.
  for (int x = 10; x < 17; ++x) EXPECT_EQ(out.at(5, x), ycc(1000)) << "column " << x;
}

// The block's own values are ones, so a body that used any of them would copy pixels or read
// another level's thresholds. The expected image is that of all-zero settings: smoothing at level
// 0, luma only.
TEST(NoiseSmoothEdges, ABlockOfAnotherSizeReadsAsZeros) {
  const LevelTable table = seededTable(61, 0, 300);
  const YccImage in = seededYcc(62, 13, 12, 500, 700, 600);
  const MapImage codes = seededMap(63, 13, 12, 8);
  expectSameImage(smooth(in, codes, table, bytesParam(GradientSettings{1, 1})),
                  referenceSmooth(in, codes, table, SmoothEdgesSettings{0, 0, 0}));
}

}  // namespace
}  // namespace mz::kernels
