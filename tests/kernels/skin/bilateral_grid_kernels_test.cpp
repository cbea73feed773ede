// Copyright Quorvane. All rights reserved.
// The bilateral grid: the grid plan of a level, the splat against sums formed
// in the test, the blur along each axis, the normalising, the slice's blend and
// damping, and the whole sequence on uniform levels (launched over the full
// grid, as the bilateral step launches it, without writing past the grid).
#include "kernels/skin/bilateral_grid_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "kernels/skin/skin_kernel_names.h"
#include "kernels/skin/skin_test_support.h"
#include "support/kernel_harness.h"

namespace vl::kernels {
namespace {

namespace pk = parallelsdk::kernels;

using qv::test::bytesParam;
using qv::test::HostImage;
using qv::test::inImage;
using qv::test::outImage;
using Frame = HostImage<pk::YccPixel>;
using Grid = HostImage<GridCell>;

Grid grid(const BilateralGridSettings& s) {
  // Two spare rows below the grid, so a write past it would show.
  Grid g(s.gridWidth * s.rangeCells, s.gridHeight + 2, 0x40);
  // Every cell, spare rows included, starts non-zero, so a cell that the clear misses or a stray
  // write below the grid can be told apart.
  for (std::int32_t r = 0; r < g.height(); ++r) {
    for (std::int32_t c = 0; c < g.width(); ++c) g.at(r, c) = GridCell{1.5f, 2.5f, 3.5f, 4.5f};
  }
  return g;
}

// The grid rows the kernels see: the image without its spare rows.
parallelsdk::xKernelParam gridParam(const Grid& g, const BilateralGridSettings& s, bool write) {
  // Height and allocated rows are both cut to gridHeight, so the kernel is told of no rows past
  // the grid. The pixels stay those of g, which a kernel changes through this copy when write is
  // true, although g is const here.
  parallelsdk::TImageInfo info = g.info();
  info.desc.height = s.gridHeight;
  info.allocatedRows = s.gridHeight;
  return write ? parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamOutImage>, info)
               : parallelsdk::xKernelParam(std::in_place_index<parallelsdk::kParamInImage>, info);
}

// The range cells of one (x, y) lie side by side in an image row: with 22 of them, x = 2 and z = 3
// give column 47.
GridCell& cell(Grid& g, const BilateralGridSettings& s, std::int32_t x, std::int32_t y,
               std::int32_t z) {
  return g.at(y, x * s.rangeCells + z);
}

// The expected sizes are n / 3 rounded down, plus 5: 240 gives 85, 136 gives 50 and 1 gives 5.
// Column 239 falls in cell 82 of 0 to 84, which leaves two cells beyond it, as far as two 1-2-1
// blurs reach.
TEST(BilateralGridPlan, CellsAlongEachAxis) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::int32_t gridWidth;
    std::int32_t gridHeight;
  };
  const Case cases[] = {{240, 135, 85, 50}, {240, 136, 85, 50}, {1, 1, 5, 5}, {4, 5, 6, 6}};
  for (const Case& c : cases) {
    const BilateralGridSettings s = bilateralGridSettings(c.width, c.height, 700);
    EXPECT_EQ(s.gridWidth, c.gridWidth) << c.width;
    EXPECT_EQ(s.gridHeight, c.gridHeight) << c.height;
    EXPECT_EQ(s.rangeCells, 22);
    EXPECT_EQ(s.amount, 700);
    EXPECT_EQ(s.spatialStep, 3.0f);
    EXPECT_EQ(s.rangeStep, 240.0f);
  }
  const BilateralGridSettings s = bilateralGridSettings(240, 135, 0);
  EXPECT_EQ(s.gridWidth * s.rangeCells, 1870);
  EXPECT_EQ(gridCellCount(s), 93500);
  EXPECT_EQ(gridCellCount(s) * 16, 1496000);
}

// One launch row per cell clears both grids at once. It has to precede the splat, which adds to
// what the cells hold.
void clear(Grid& a, Grid& b, const BilateralGridSettings& s) {
  qv::test::runBody(gridClearKernel, {gridParam(a, s, true), gridParam(b, s, true)},
                    static_cast<std::int32_t>(gridCellCount(s)), 1);
}

void splat(const Frame& f, Grid& g, const BilateralGridSettings& s) {
  qv::test::runBody(gridSplatKernel, {inImage(f), gridParam(g, s, true), bytesParam(s)}, f.height(),
                    f.width());
}

// A frame whose pixels differ, some of them negative.
Frame patterned(std::int32_t width, std::int32_t height) {
  Frame f(width, height);
  for (std::int32_t r = 0; r < height; ++r) {
    for (std::int32_t c = 0; c < width; ++c) {
      // Luma lies in -2000 to 44999, cr in -4500 to 4499 and cb in -3500 to 3499; pixel 1, for
      // example, is (5919, -4369, -3429).
      const std::int32_t k = r * width + c;
      f.at(r, c) =
          test::ycc((k * 7919) % 47000 - 2000, (k * 131) % 9000 - 4500, (k * 71) % 7000 - 3500, k);
    }
  }
  return f;
}

// The range value written from its definition, in 64-bit integers.
std::int32_t referenceRange(const pk::YccPixel& p) {
  // Drops 10 bits, adds 2 when the result is odd, clamps to 16 bits and keeps the top 12, so the
  // output lies in 0 to 4095. Luma 16000 without colour makes x 24416000, which gives 23843, then
  // 23845, then 1490.
  const auto r12 = [](std::int64_t x) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>((x >> 10) + ((x >> 9) & 2), 0, 65535) >> 4);
  };
  const std::int64_t y = pk::signedLuma(p);
  const std::int32_t r = r12(y * 1526 + p.cr * 2092);
  const std::int32_t g = r12(y * 1526 - p.cr * 1066 - p.cb * 516);
  const std::int32_t b = r12(y * 1526 + p.cb * 2644);
  // Red weighs about three quarters, green and blue an eighth each, and equal channels keep their
  // value. The result is at most 4095, so at 240 a cell it reaches cell 17 + 2 = 19 and leaves two
  // of the 22 cells free above it.
  return (r + ((2 * r + g + b) >> 2)) >> 1;
}

TEST(BilateralGrid, ClearingAndSplattingSumEachCellsPixels) {
  const Frame f = patterned(11, 8);
  const BilateralGridSettings s = bilateralGridSettings(11, 8, 0);
  Grid a = grid(s);
  Grid b = grid(s);
  clear(a, b, s);
  splat(f, a, s);
  // The sums in double precision, by cell.
  std::map<std::tuple<int, int, int>, std::array<double, 4>> sums;
  for (std::int32_t r = 0; r < f.height(); ++r) {
    for (std::int32_t c = 0; c < f.width(); ++c) {
      const pk::YccPixel& p = f.at(r, c);
      // A pixel goes wholly to its nearest cell, shifted by the margin of two: column 4 gives
      // floor(1.83) + 2 = 3 and column 5 gives floor(2.17) + 2 = 4.
      const auto key =
          std::make_tuple(static_cast<int>(std::floor(c / 3.0 + 0.5)) + 2,
                          static_cast<int>(std::floor(r / 3.0 + 0.5)) + 2,
                          static_cast<int>(std::floor(referenceRange(p) / 240.0 + 0.5)) + 2);
      auto& e = sums[key];
      // The sums are in sixteenths, so luma 16000 adds 1000, while the weight counts whole pixels
      // and is compared exactly below.
      e[0] += pk::signedLuma(p) / 16.0;
      e[1] += p.cr / 16.0;
      e[2] += p.cb / 16.0;
      e[3] += 1.0;
    }
  }
  for (std::int32_t y = 0; y < s.gridHeight; ++y) {
    for (std::int32_t x = 0; x < s.gridWidth; ++x) {
      for (std::int32_t z = 0; z < s.rangeCells; ++z) {
        const auto found = sums.find(std::make_tuple(x, y, z));
        const std::array<double, 4> e =
            found == sums.end() ? std::array<double, 4>{} : found->second;
        const GridCell& g = cell(a, s, x, y, z);
        EXPECT_NEAR(g.y, e[0], 0.01) << x << "," << y << "," << z;
        EXPECT_NEAR(g.cr, e[1], 0.01);
        EXPECT_NEAR(g.cb, e[2], 0.01);
        EXPECT_EQ(g.weight, e[3]);
        const GridCell& other = cell(b, s, x, y, z);
        EXPECT_EQ(other.weight, 0.0f);
      }
    }
  }
  // The rows past the grid are not the grid's: left alone.
  EXPECT_EQ(a.at(s.gridHeight, 0).weight, 4.5f);
}

// Rows are y and columns are x, so a launch has one item per (x, y) and the body itself walks the
// range cells. Input and output are separate grids, because each result needs its neighbours'
// unblurred values.
void blur(xKernelBody body, const Grid& in, Grid& out, const BilateralGridSettings& s,
          std::int32_t rows, std::int32_t columns) {
  qv::test::runBody(body, {gridParam(in, s, false), gridParam(out, s, true), bytesParam(s)}, rows,
                    columns);
}

TEST(BilateralGrid, EachBlurIsOneTwoOneAlongItsAxisAndLeavesTheMargins) {
  BilateralGridSettings s = bilateralGridSettings(13, 13, 0);  // 9 x 9 cells
  // Nine range cells in place of 22 make the grid a cube, so index 4 is the middle on all three
  // axes and one impulse suits each blur.
  s.rangeCells = 9;
  struct Case {
    const char* label;
    xKernelBody body;
    std::int32_t dx;
    std::int32_t dy;
    std::int32_t dz;
  };
  const Case cases[] = {{"along y", gridBlurYKernel, 0, 1, 0},
                        {"along x", gridBlurXKernel, 1, 0, 0},
                        {"along the range", gridBlurRangeKernel, 0, 0, 1}};
  for (const Case& c : cases) {
    for (const bool fullLaunch : {false, true}) {
      Grid in = grid(s);
      Grid out = grid(s);
      clear(in, out, s);
      cell(in, s, 4, 4, 4) = GridCell{16.0f, -8.0f, 4.0f, 2.0f};
      // The smaller launch is 7 x 7, the full one 9 x 9. Both must give the same grid, so the
      // extra positions of the full launch may add nothing.
      const std::int32_t rows = fullLaunch ? s.gridHeight : s.gridHeight - 2;
      const std::int32_t columns = fullLaunch ? s.gridWidth : s.gridWidth - 2;
      blur(c.body, in, out, s, rows, columns);
      for (std::int32_t y = 0; y < s.gridHeight; ++y) {
        for (std::int32_t x = 0; x < s.gridWidth; ++x) {
          for (std::int32_t z = 0; z < s.rangeCells; ++z) {
            // off is the signed distance from the impulse along the blurred axis. The factors such
            // as (1 - dx) drop that axis from the onLine test, so the other two coordinates must
            // equal 4.
            const std::int32_t off = (x - 4) * c.dx + (y - 4) * c.dy + (z - 4) * c.dz;
            const bool onLine =
                (x - 4) * (1 - c.dx) == 0 && (y - 4) * (1 - c.dy) == 0 && (z - 4) * (1 - c.dz) == 0;
            // The centre keeps half and each neighbour gets a quarter: y 16 becomes 4, 8, 4 and
            // weight 2 becomes 0.5, 1, 0.5. These values are exact in float, so no tolerance is
            // needed.
            const float share =
                !onLine ? 0.0f : (off == 0 ? 0.5f : (std::abs(off) == 1 ? 0.25f : 0.0f));
            EXPECT_EQ(cell(out, s, x, y, z).y, 16.0f * share) << c.label << x << y << z;
            EXPECT_EQ(cell(out, s, x, y, z).weight, 2.0f * share) << c.label;
          }
        }
      }
      EXPECT_EQ(out.at(s.gridHeight, 0).y, 1.5f) << c.label;  // nothing past the grid
    }
  }
}

TEST(BilateralGrid, NormalisingDividesTheSumsByTheWeight) {
  const BilateralGridSettings s = bilateralGridSettings(4, 4, 0);
  Grid g = grid(s);
  Grid other = grid(s);
  clear(g, other, s);
  cell(g, s, 2, 2, 3) = GridCell{12.0f, -6.0f, 3.0f, 4.0f};
  // Sums without a weight: the body has to skip the division here, or the values would become
  // infinite.
  cell(g, s, 3, 2, 3) = GridCell{12.0f, -6.0f, 3.0f, 0.0f};
  qv::test::runBody(gridNormaliseKernel, {gridParam(g, s, true)},
                    static_cast<std::int32_t>(gridCellCount(s)), 1);
  const GridCell n = cell(g, s, 2, 2, 3);
  EXPECT_EQ(n.y, 3.0f);
  EXPECT_EQ(n.cr, -1.5f);
  EXPECT_EQ(n.cb, 0.75f);
  EXPECT_EQ(n.weight, 4.0f);
  EXPECT_EQ(cell(g, s, 3, 2, 3).y, 12.0f);  // weight 0 stays as it is
}

// The ten launches of the bilateral step, each blur over the full grid size.
Frame filtered(const Frame& f, std::int32_t amount) {
  const BilateralGridSettings s = bilateralGridSettings(f.width(), f.height(), amount);
  Grid a = grid(s);
  Grid b = grid(s);
  clear(a, b, s);
  splat(f, a, s);
  // Blurring an axis twice makes 1-4-6-4-1 over 16. Normalising waits until all six passes are
  // done, because sums and weights have to be spread by the same factors before one is divided by
  // the other.
  for (xKernelBody body : {gridBlurYKernel, gridBlurXKernel, gridBlurRangeKernel}) {
    blur(body, a, b, s, s.gridHeight, s.gridWidth);
    blur(body, b, a, s, s.gridHeight, s.gridWidth);
  }
  qv::test::runBody(gridNormaliseKernel, {gridParam(a, s, true)},
                    static_cast<std::int32_t>(gridCellCount(s)), 1);
  Frame out(f.width(), f.height());
  qv::test::runBody(gridSliceKernel,
                    {inImage(f), outImage(out), gridParam(a, s, false), bytesParam(s)}, f.height(),
                    f.width());
  EXPECT_EQ(a.at(s.gridHeight, 0).y, 1.5f);
  EXPECT_EQ(b.at(s.gridHeight + 1, 0).y, 1.5f);
  return out;
}

// In a uniform frame each mean equals the pixel, so blending towards it changes nothing at any
// amount, even 6000. The one-row and one-column frames give a grid a single cell between its
// margins on that axis.
TEST(BilateralGrid, UniformLevelsComeBackWithinOneUnit) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    pk::YccPixel pixel;
    std::int32_t amount;
  };
  const Case cases[] = {
      {17, 12, test::ycc(20000, -300, 400, 555), 0},
      {17, 12, test::ycc(20000, -300, 400, 555), 700},
      {9, 1, test::ycc(43000, 2000, -1500, 7), 4095},
      {1, 6, test::ycc(300, 20, -10, 0), 2000},
      {20, 20, test::ycc(12345, 0, 0, 32767), 6000},
  };
  for (const Case& c : cases) {
    Frame f(c.width, c.height);
    f.fill(c.pixel);
    const Frame out = filtered(f, c.amount);
    for (std::int32_t r = 0; r < c.height; ++r) {
      for (std::int32_t x = 0; x < c.width; ++x) {
        const pk::YccPixel& p = out.at(r, x);
        EXPECT_NEAR(p.luma, c.pixel.luma, 1) << c.amount << " at " << r << "," << x;
        EXPECT_NEAR(p.cr, c.pixel.cr, 1) << c.amount;
        EXPECT_NEAR(p.cb, c.pixel.cb, 1) << c.amount;
        EXPECT_EQ(p.alphaSign, c.pixel.alphaSign);
      }
    }
  }
}

// The slice of one pixel against a normalised grid whose every cell holds the
// same means.
pk::YccPixel slicedAgainst(const pk::YccPixel& p, GridCell means, std::int32_t amount) {
  const BilateralGridSettings s = bilateralGridSettings(6, 6, amount);
  Grid g = grid(s);
  // All cells get the same means, margins included, so the result does not depend on which cells
  // the slice reads and the blend is checked alone.
  for (std::int32_t r = 0; r < s.gridHeight; ++r) {
    for (std::int32_t c = 0; c < g.width(); ++c) g.at(r, c) = means;
  }
  Frame f(6, 6);
  f.fill(p);
  qv::test::runBody(gridSliceKernel,
                    {inImage(f), outImage(f), gridParam(g, s, false), bytesParam(s)}, 6,
                    6);  // in place
  return f.at(3, 4);
}

// Luma moves by amount / 4095 of its distance to the mean: at 512, 8000 towards 16000 gives about
// 9000. At 8190 the factor is 2, so 16000 towards 32000 would reach 48000 and is held at 43983.
// The colour cases tell two rises apart: cr from 800 to 1600 moves a quarter of the way, to 1000,
// while cb from -800 to -320 is taken in full.
TEST(BilateralGrid, TheSliceBlendsClampsAndDampsColour) {
  struct Case {
    const char* label;
    pk::YccPixel pixel;
    GridCell means;
    std::int32_t amount;
    std::int32_t luma;
    std::int32_t cr;
    std::int32_t cb;
  };
  // Means in sixteenths: 1000 is luma 16000.
  const Case cases[] = {
      {"amount 0 keeps the pixel",
       test::ycc(16000, 800, -800),
       {500, 100, 100, 1},
       0,
       16000,
       800,
       -800},
      {"amount 4095 takes the grid; raised red a quarter of the way",
       test::ycc(16000, 800, -800),
       {1000, 100, -20, 1},
       4095,
       16000,
       (1600 + 3 * 800) / 4,
       -320},
      {"amount 512 takes the colour wholly; raised blue damped",
       test::ycc(8000, -800, 100),
       {1000, -20, 20, 1},
       512,
       8000 + (16000 - 8000) * 512 / 4095,
       -320,
       (320 + 300) / 4},
      {"amount above 4095 runs past the grid until the clamp",
       test::ycc(16000, 0, 0),
       {2000, 0, 0, 1},
       8190,
       43983,
       0,
       0},
      {"negative luma comes back as 0", test::ycc(-5000, 0, 0), {-400, 0, 0, 1}, 100, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const pk::YccPixel out = slicedAgainst(c.pixel, c.means, c.amount);
    EXPECT_NEAR(out.luma, c.luma, 1) << c.label;
    EXPECT_NEAR(out.cr, c.cr, 1) << c.label;
    EXPECT_NEAR(out.cb, c.cb, 1) << c.label;
    EXPECT_EQ(out.alphaSign & 0x8000, 0) << c.label;
  }
}

}  // namespace
}  // namespace vl::kernels
