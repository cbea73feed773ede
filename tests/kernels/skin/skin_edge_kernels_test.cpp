// Copyright Quorvane. All rights reserved.
// The skin edge analysis: the edge magnitude's worked values and threshold
// bins, the orientation labels of ramps, borders and ties, and the majority
// filter's vote.
#include "kernels/skin/skin_edge_kernels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernels/map_pixel.h"
#include "kernels/skin/skin_level_table_args.h"
#include "kernels/skin/skin_test_support.h"
#include "support/kernel_harness.h"

namespace vl::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using Label = pk::MapPixel;
using qv::test::bufferParam;
using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using Frame = HostImage<pk::YccPixel>;
using Map = HostImage<Label>;

// A thresholds table of `levels` levels, every entry's luma threshold `t`.
std::vector<LevelTableEntry> thresholds(std::int32_t t, std::int32_t levels = 8) {
  return std::vector<LevelTableEntry>(levels * kLevelTableBins, LevelTableEntry{t, t, t, 0});
}

// The level is the only setting that varies here; the other three stay fixed, so a test changes
// the result through the frame, the table or the level alone.
Map magnitudes(const Frame& frame, const std::vector<LevelTableEntry>& table,
               std::int32_t level = 0) {
  Map out(frame.width(), frame.height());
  qv::test::runBody(skinEdgeKernel,
                    {inImage(frame), outImage(out), bufferParam(table),
                     bytesParam(SkinEdgeSettings{level, 1, 1, 0})},
                    frame.height(), frame.width());
  return out;
}

// The magnitude map is passed in rather than computed, so a test can chain the real edge result or
// feed a uniform map to isolate the orientation step.
Map labels(const Frame& frame, const Map& magnitude) {
  Map out(frame.width(), frame.height());
  qv::test::runBody(skinOrientationKernel,
                    {inImage(frame), inImage(magnitude), outImage(out),
                     bytesParam(SkinOrientationSettings{3, 1})},
                    frame.height(), frame.width());
  return out;
}

Map uniformMap(std::int32_t width, std::int32_t height, std::uint8_t value) {
  Map m(width, height);
  m.fill(Label{{value, value, value, value}});
  return m;
}

// A 5 x 5 frame of luma `base` with the neighbour at (row, column) set to
// `other`.
Frame centreAndNeighbour(std::int32_t base, std::int32_t other, std::int32_t row = 0,
                         std::int32_t column = 4) {
  // The default neighbour (0, 4) is a corner of the 5 x 5 block, two rows and two columns from the
  // centre (2, 2), so a magnitude there shows that the window reaches its corners.
  Frame f(5, 5);
  f.fill(test::ycc(base, 0, 0));
  f.at(row, column) = test::ycc(other, 0, 0);
  return f;
}

TEST(SkinEdgeMagnitude, WorkedValuesAgainstTheThreshold) {
  struct Case {
    const char* label;
    std::int32_t threshold;
    std::int32_t difference;
    std::uint8_t expected;
  };
  // The expected values fit 63 x difference / threshold, cut to a whole number, up to and
  // including the threshold, and 64 past it: 63 x 512 / 1024 = 31.5 gives 31, and 1024 gives 63.
  // Equal pixels at threshold 0 must give 0, and a negative threshold gives 0 although the
  // difference exceeds it.
  const Case cases[] = {
      {"threshold 0: any difference is full", 0, 1, 64},
      {"no difference", 0, 0, 0},
      {"512 against 1024", 1024, 512, 31},
      {"1024 against 1024", 1024, 1024, 63},
      {"1025 against 1024", 1024, 1025, 64},
      {"beyond the threshold", 100, 5000, 64},
      {"a negative threshold gives nothing", -5, 5000, 0},
  };
  for (const Case& c : cases) {
    const Frame f = centreAndNeighbour(20000, 20000 + c.difference);
    const Map m = magnitudes(f, thresholds(c.threshold));
    EXPECT_EQ(m.at(2, 2).c[0], c.expected) << c.label;
    // The frame's colour differences are zero everywhere, yet the other channels must carry the
    // same value, so with these settings they follow the luma.
    for (int k = 1; k < 4; ++k) EXPECT_EQ(m.at(2, 2).c[k], c.expected) << c.label;
  }
}

TEST(SkinEdgeMagnitude, TheThresholdComesFromTheLevelAndTheCentresLumaBin) {
  // Every entry distinct: threshold 0 only in the entry the pixel should use.
  struct Case {
    const char* label;
    std::int32_t luma;
    std::int32_t level;
    std::int32_t index;
  };
  // An index is level x 23 + bin. The bins agree with steps of 2048 luma: 43983 / 2048 is 21.5,
  // hence bin 21, and 2048 itself already belongs to bin 1.
  const Case cases[] = {
      {"negative luma uses bin 0", -3000, 2, 2 * 23},
      {"luma 43983 uses bin 21", 43983, 1, 23 + 21},
      {"luma 2048 uses bin 1", 2048, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<LevelTableEntry> table = thresholds(100000);
    // A luma difference of 1 gives 64 against threshold 0 and rounds down to 0 against 100000, so
    // 64 can only come from the lowered entry.
    table[c.index].luma = 0;
    const Frame f = centreAndNeighbour(c.luma, c.luma + 1);
    EXPECT_EQ(magnitudes(f, table, c.level).at(2, 2).c[0], 64) << c.label;
    // Raising the same entry again must bring the magnitude to 0, which ties the earlier 64 to
    // this one entry.
    table[c.index].luma = 100000;
    EXPECT_EQ(magnitudes(f, table, c.level).at(2, 2).c[0], 0) << c.label;
  }
}

// Threshold 0 turns even a difference of 1 into 64, so this is the strictest setting for a flat
// frame. The loop includes the border pixels, where reads past the image must not create an edge,
// and the unequal sides would expose swapped rows and columns.
TEST(SkinEdgeMagnitude, AFlatLevelHasNoEdgesAndNoLabels) {
  Frame f(9, 7);
  f.fill(test::ycc(-1234, 55, -66));
  const Map m = magnitudes(f, thresholds(0));
  const Map l = labels(f, m);
  for (std::int32_t r = 0; r < 7; ++r) {
    for (std::int32_t c = 0; c < 9; ++c) {
      EXPECT_EQ(m.at(r, c).c[0], 0);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(l.at(r, c).c[k], 0);
    }
  }
}

TEST(SkinEdgeMagnitude, ABlockOfAnotherSizeReadsAsLevelZero) {
  std::vector<LevelTableEntry> table = thresholds(100000);
  table[0].luma = 0;  // level 0, bin 0
  const Frame f = centreAndNeighbour(100, 101);
  Map out(5, 5);
  // The block holds three integers instead of the four of the settings. Were its leading 5 taken
  // as the level, the threshold would be 100000 and the result 0; only level 0, bin 0 yields 64.
  qv::test::runBody(skinEdgeKernel,
                    {inImage(f), outImage(out), bufferParam(table),
                     bytesParam(std::array<std::int32_t, 3>{5, 0, 0})},
                    5, 5);
  EXPECT_EQ(out.at(2, 2).c[0], 64);
}

// A 5 x 5 ramp of `step` luma per row (vertical) or per column.
Frame ramp(std::int32_t step, bool vertical) {
  // The steepest ramp used, step 10000, ends at 10000 + 4 x 10000 = 50000, which still fits the
  // 16-bit luma.
  Frame f(5, 5);
  for (std::int32_t r = 0; r < 5; ++r) {
    for (std::int32_t c = 0; c < 5; ++c)
      f.at(r, c) = test::ycc(10000 + step * (vertical ? r : c), 0, 0);
  }
  return f;
}

TEST(SkinOrientation, LabelsOfRampsBordersAndTies) {
  struct Case {
    const char* label;
    Frame frame;
    std::uint8_t magnitude;
    std::int32_t row;
    std::int32_t column;
    std::uint8_t expected;
  };
  // The last two cases sit on either side of the outside cost, 2^27 - 1 = 134217727. Step 1000
  // makes the vertical line cost 2000000, so label 5 wins; step 10000 makes it 200000000, so the
  // level line wins with an inner term of 0.
  const Case cases[] = {
      {"a vertical ramp runs level along the rows", ramp(100, true), 64, 2, 2, 1},
      {"a horizontal ramp runs level along the columns", ramp(100, false), 64, 2, 2, 5},
      {"magnitude 1 has no direction", ramp(100, false), 1, 2, 2, 0},
      {"magnitude 2 has one", ramp(100, false), 2, 2, 2, 5},
      {"equal costs keep the lowest label", ramp(0, false), 2, 2, 2, 1},
      // At column 0 of a vertical ramp only the vertical line stays inside,
      // costing 2 x step^2; a line half outside costs 2^27 - 1 plus its inner
      // term.
      {"the inner line wins while it is cheaper", ramp(1000, true), 64, 2, 0, 5},
      {"a line half outside wins when the inner ones cost more", ramp(10000, true), 64, 2, 0, 1},
  };
  for (const Case& c : cases) {
    // The uniform map gives every pixel the same magnitude, so the label depends on the ramp and
    // the position only.
    const Label l = labels(c.frame, uniformMap(5, 5, c.magnitude)).at(c.row, c.column);
    EXPECT_EQ(l.c[0], c.expected) << c.label;
    // With zero colour differences, a separate colour decision would be a tie and give label 1;
    // expecting 5 for the horizontal ramp shows that these labels follow the luma.
    EXPECT_EQ(l.c[1], c.expected) << c.label;
    EXPECT_EQ(l.c[2], c.expected) << c.label;
    EXPECT_EQ(l.c[3], 0) << c.label;
  }
}

// The input and output maps are separate, so each vote sees the original labels and not ones
// already replaced.
Map majority(const Map& input, SkinMajoritySettings s) {
  Map out(input.width(), input.height());
  qv::test::runBody(skinMajorityKernel, {inImage(input), outImage(out), bytesParam(s)},
                    input.height(), 1);  // the column range is ignored
  return out;
}

void setLabel(Map& m, std::int32_t r, std::int32_t c, std::uint8_t l0, std::uint8_t l1,
              std::uint8_t l2) {
  // The fourth channel is set to 9 so that a filtered pixel, whose fourth channel must be 0, can
  // be told from a copied one.
  m.at(r, c) = Label{{l0, l1, l2, 9}};
}

// In a 5 x 5 map only the centre has two rows and columns on each side, so it is the one pixel
// that is voted on rather than copied.
TEST(SkinMajority, AStrayLabelTakesItsNeighbours) {
  Map m = uniformMap(5, 5, 3);
  setLabel(m, 2, 2, 5, 5, 0);
  const Label out = majority(m, SkinMajoritySettings{0, 1}).at(2, 2);
  EXPECT_EQ(out.c[0], 3);
  EXPECT_EQ(out.c[1], 3);
  EXPECT_EQ(out.c[2], 0);  // no label stays no label
  EXPECT_EQ(out.c[3], 0);
  // With the second setting 0 the colour labels are cleared, not copied: channel 1 goes in as 5
  // and must come out as 0.
  const Label lumaOnly = majority(m, SkinMajoritySettings{0, 0}).at(2, 2);
  EXPECT_EQ(lumaOnly.c[0], 3);
  EXPECT_EQ(lumaOnly.c[1], 0);
  EXPECT_EQ(lumaOnly.c[2], 0);
}

// The inner block alone favours 2 by five votes to four. Counting the 16 ring pixels makes it
// twenty 5s against five 2s, so the winner shows whether the ring was counted.
TEST(SkinMajority, TheOuterRingVotesInLumaOnlyAboveThresholdOne) {
  // The 3 x 3 block: four 5s (the centre among them) against five 2s; the ring
  // all 5s.
  Map m = uniformMap(5, 5, 5);
  const std::int32_t twos[5][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {3, 1}};
  for (const auto& p : twos) setLabel(m, p[0], p[1], 2, 2, 2);
  struct Case {
    std::int32_t ring;
    std::uint8_t luma;
  };
  for (const Case c : {Case{1, 2}, Case{2, 5}, Case{0, 2}}) {
    const Label out = majority(m, SkinMajoritySettings{c.ring, 1}).at(2, 2);
    EXPECT_EQ(out.c[0], c.luma) << "ring threshold " << c.ring;
    EXPECT_EQ(out.c[1], 5) << "ring threshold " << c.ring;  // colour counts the ring always
  }
}

TEST(SkinMajority, TheTwoOutermostRowsAndColumnsAreCopies) {
  Map m(7, 6);
  for (std::int32_t r = 0; r < 6; ++r) {
    for (std::int32_t c = 0; c < 7; ++c) {
      // Labels run through 1 to 8 and channel 1 mirrors them as 9 - v, so a copy from a wrong
      // pixel or channel shows up. The 200 in the fourth channel survives only in copied pixels.
      const auto v = static_cast<std::uint8_t>(1 + (r * 7 + c) % 8);
      m.at(r, c) = Label{{v, static_cast<std::uint8_t>(9 - v), v, 200}};
    }
  }
  const Map out = majority(m, SkinMajoritySettings{2, 1});
  for (std::int32_t r = 0; r < 6; ++r) {
    for (std::int32_t c = 0; c < 7; ++c) {
      // In this map of 6 rows and 7 columns, rows 2 to 3 and columns 2 to 4 are voted on; there
      // the test checks just the cleared fourth channel.
      if (r >= 2 && r < 4 && c >= 2 && c < 5) {
        EXPECT_EQ(out.at(r, c).c[3], 0);
        continue;
      }
      for (int k = 0; k < 4; ++k) EXPECT_EQ(out.at(r, c).c[k], m.at(r, c).c[k]) << r << "," << c;
    }
  }
}

}  // namespace
}  // namespace vl::kernels
