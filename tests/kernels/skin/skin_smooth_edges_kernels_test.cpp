// Copyright Quorvane. All rights reserved.
// The skin directional smoothing: its worked sums along a labelled line, the
// threshold cases, the border fallbacks, the luma blend by magnitude and level,
// and the copy at level 0.
#include "kernels/skin/skin_smooth_edges_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// One threshold per channel, which smoothed() writes to every table entry, so neither the level
// nor the pixel's luma bin changes which threshold applies.
struct Thresholds {
  std::int32_t luma;
  std::int32_t red;
  std::int32_t blue;
};

// Magnitude and label are the same for the whole frame, so differences between output pixels come
// from the frame and its borders.
Frame smoothed(const Frame& f, std::uint8_t magnitude, Label label, Thresholds t,
               std::int32_t level) {
  Map m(f.width(), f.height());
  m.fill(Label{{magnitude, magnitude, magnitude, magnitude}});
  Map l(f.width(), f.height());
  l.fill(label);
  const std::vector<LevelTableEntry> table(8 * kLevelTableBins,
                                           LevelTableEntry{t.luma, t.red, t.blue, 0});
  Frame out(f.width(), f.height());
  qv::test::runBody(skinSmoothEdgesKernel,
                    {inImage(f), outImage(out), inImage(m), inImage(l), bufferParam(table),
                     bytesParam(SkinSmoothEdgesSettings{level})},
                    f.height(), f.width());
  return out;
}

// One row of five pixels, luma only; the centre is column 2.
Frame row5(std::int32_t a, std::int32_t b, std::int32_t v, std::int32_t c, std::int32_t d) {
  // With a single row, only a horizontal line has neighbours inside the image. The alpha 1234 is
  // there to be found again in the output.
  Frame f(5, 1);
  const std::int32_t values[5] = {a, b, v, c, d};
  for (std::int32_t x = 0; x < 5; ++x) f.at(0, x) = test::ycc(values[x], 0, 0, 1234);
  return f;
}

constexpr Label kHorizontal{{1, 1, 1, 0}};

// The sum along a line of one side, written from its definition: the near
// sample p and the far one q, each trusted within t of v.
std::int64_t side(std::int64_t v, std::int64_t p, std::int64_t q, std::int64_t t) {
  // The limit is exclusive: a near sample exactly t away is rejected, and the far one is then not
  // consulted. Each return carries a total weight of 4, so a uniform line gives 4v. t must not be
  // 0, because the last return divides by it.
  if (std::abs(p - v) >= t) return 4 * v;
  if (std::abs(q - v) >= t) return p + 3 * v;
  // The far sample fades towards v as it nears the threshold. For v = 1000, q = 1080 and t = 100,
  // d is 80 and the term is (1080 x 20 + 1000 x 80) / 100 = 1016.
  const std::int64_t d = std::abs(q - v);
  return p + 2 * v + (q * (t - d) + v * d) / t;
}

TEST(SkinSmoothEdges, LumaAlongTheLineOfItsLabel) {
  struct Case {
    const char* label;
    std::int32_t values[5];
    std::int32_t threshold;
    std::int32_t level;
    std::uint8_t magnitude;
  };
  const Case cases[] = {
      {"both sides within the threshold", {1080, 1050, 1000, 960, 930}, 100, 1, 64},
      {"a far neighbour beyond it", {1080, 1050, 1000, 960, 700}, 100, 1, 64},
      {"a near neighbour exactly at it", {1080, 1050, 1000, 900, 1000}, 100, 1, 64},
      {"a far neighbour exactly at it", {1100, 1050, 1000, 960, 930}, 100, 1, 64},
      {"half the smoothed luma at level 4", {1080, 1050, 1000, 960, 930}, 100, 4, 64},
      {"magnitude 16 at level 2", {1080, 1050, 1000, 960, 930}, 100, 2, 16},
      {"threshold 0 counts as 1", {1000, 1000, 1000, 1001, 1000}, 0, 3, 64},
      {"negative luma keeps its sign", {-1080, -1050, -1000, -960, -930}, 100, 1, 64},
  };
  for (const Case& c : cases) {
    const std::int64_t v = c.values[2];
    // With t = 1 only samples equal to v are trusted, so the 1001 in the threshold 0 case makes
    // its side fall back to 4v.
    const std::int64_t t = c.threshold == 0 ? 1 : c.threshold;
    const std::int64_t sum =
        2 * v + side(v, c.values[1], c.values[0], t) + side(v, c.values[3], c.values[4], t);
    // The weights are 2 for the centre and 4 for each side, hence 10. Integer division cuts
    // towards zero, so -10005 gives -1000, mirroring the positive case.
    const std::int64_t s = sum / 10;
    // Magnitude counts up to a ceiling that grows with the level. Magnitude 64 is full strength at
    // level 1, where the ceiling is 32, but half at level 4, where it is 128; magnitude 16 at
    // level 2 takes 16 / 64, a quarter.
    const std::int64_t ceiling = std::clamp<std::int64_t>(c.level * 32, 32, 128);
    const std::int64_t j = std::min<std::int64_t>(ceiling, c.magnitude);
    const std::int64_t expected = (j * s + (ceiling - j) * v) / ceiling;
    const Frame f = row5(c.values[0], c.values[1], c.values[2], c.values[3], c.values[4]);
    const pk::YccPixel out =
        smoothed(f, c.magnitude, kHorizontal, {c.threshold, 1, 1}, c.level).at(0, 2);
    EXPECT_EQ(pk::signedLuma(out), expected) << c.label;
    // The top bit of this word is the luma's sign, so it is masked off before the alpha is
    // compared.
    EXPECT_EQ(out.alphaSign & 0x7FFF, 1234) << c.label;
  }
  // The first case worked by hand: 2000 + (1050 + 2000 + 1016) + (960 + 2000 +
  // 979) = 10005.
  EXPECT_EQ(
      pk::signedLuma(
          smoothed(row5(1080, 1050, 1000, 960, 930), 64, kHorizontal, {100, 1, 1}, 1).at(0, 2)),
      1000);
}

TEST(SkinSmoothEdges, ColourDifferencesTakeTheirSmoothedValues) {
  // Red along the horizontal line, blue without a label; magnitude 0 keeps the
  // luma.
  Frame f(5, 1);
  const std::int32_t red[5] = {580, 550, 500, 460, 430};
  for (std::int32_t x = 0; x < 5; ++x) f.at(0, x) = test::ycc(2000 + 300 * x, red[x], -700 + x);
  const pk::YccPixel out = smoothed(f, 0, Label{{1, 1, 0, 0}}, {1, 100, 100}, 2).at(0, 2);
  // The sides are 550 + 1000 + 516 = 2066 and 460 + 1000 + 479 = 1939, so the sum is 5005 and the
  // red 500. Unlike the luma, this expectation has no blend by magnitude.
  const std::int64_t sum = 2 * 500 + side(500, 550, 580, 100) + side(500, 460, 430, 100);
  EXPECT_EQ(out.cr, sum / 10);
  EXPECT_EQ(out.cb, -698);
  EXPECT_EQ(pk::signedLuma(out), 2600);
}

TEST(SkinSmoothEdges, NeighboursOutsideTheImageFallBackToTheCentre) {
  const Frame f = row5(1000, 1040, 1070, 1100, 1130);
  // Level 1 with magnitude 64 is full strength, so the expected values are the plain sums over 10:
  // 10085 gives 1008 at column 0 and 10432 gives 1043 at column 1.
  const Frame out = smoothed(f, 64, kHorizontal, {200, 1, 1}, 1);
  // Column 0: the left side is outside (4v); column 1: its far left neighbour
  // is.
  EXPECT_EQ(pk::signedLuma(out.at(0, 0)), (2 * 1000 + 4 * 1000 + side(1000, 1040, 1070, 200)) / 10);
  EXPECT_EQ(pk::signedLuma(out.at(0, 1)),
            (2 * 1040 + (1000 + 3 * 1040) + side(1040, 1070, 1100, 200)) / 10);
}

TEST(SkinSmoothEdges, UniformRegionsAndUnlabelledPixelsStay) {
  Frame f(9, 8);
  f.fill(test::ycc(-321, 77, -88, 99));
  // The first label smooths each channel along a different line, and the second leaves all three
  // unlabelled. Since the weights add up to 10 and outside samples fall back to the centre, both
  // must return the input, borders included.
  for (const Label l : {Label{{3, 6, 8, 0}}, Label{{0, 0, 0, 0}}}) {
    const Frame out = smoothed(f, 40, l, {50, 50, 50}, 2);
    for (std::int32_t r = 0; r < 8; ++r) {
      for (std::int32_t c = 0; c < 9; ++c) {
        EXPECT_EQ(pk::signedLuma(out.at(r, c)), -321);
        EXPECT_EQ(out.at(r, c).cr, 77);
        EXPECT_EQ(out.at(r, c).cb, -88);
        EXPECT_EQ(out.at(r, c).alphaSign & 0x7FFF, 99);
      }
    }
  }
}

TEST(SkinSmoothEdges, LevelZeroAndBlocksOfAnotherSizeCopyTheLevel) {
  Frame f(6, 4);
  for (std::int32_t r = 0; r < 4; ++r) {
    for (std::int32_t c = 0; c < 6; ++c)
      f.at(r, c) = test::ycc(r * 977 - c * 3001, c * 71, -r * 55, r + c);
  }
  f.at(1, 1).alphaSign = 0x8000;  // a negative zero stays as it is
  // Magnitude, labels and wide thresholds would all allow smoothing, so an unchanged frame can
  // only be due to level 0.
  const Frame copied = smoothed(f, 64, Label{{2, 4, 6, 0}}, {30000, 30000, 30000}, 0);
  Map m(6, 4);
  m.fill(Label{{64, 64, 64, 64}});
  Map l(6, 4);
  l.fill(Label{{2, 4, 6, 0}});
  const std::vector<LevelTableEntry> table(8 * kLevelTableBins,
                                           LevelTableEntry{30000, 30000, 30000, 0});
  Frame wrongSize(6, 4);
  // The block is one 8-byte integer, not the settings' size. Its value 3 must not act as a level:
  // the output has to be the same copy as at level 0.
  qv::test::runBody(skinSmoothEdgesKernel,
                    {inImage(f), outImage(wrongSize), inImage(m), inImage(l), bufferParam(table),
                     bytesParam(std::int64_t{3})},
                    4, 6);
  for (std::int32_t r = 0; r < 4; ++r) {
    for (std::int32_t c = 0; c < 6; ++c) {
      // The comparison covers all 8 bytes of the pixel, so sign bit and alpha must match as
      // stored, not just the decoded luma.
      EXPECT_EQ(std::memcmp(&copied.at(r, c), &f.at(r, c), 8), 0) << r << "," << c;
      EXPECT_EQ(std::memcmp(&wrongSize.at(r, c), &f.at(r, c), 8), 0) << r << "," << c;
    }
  }
}

}  // namespace
}  // namespace vl::kernels
