// Copyright Quorvane. All rights reserved.
#include "kernels/skin/bilateral_grid_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/skin/bilateral_grid_pixels.h"

namespace vl::kernels {
namespace {

using parallelsdk::ParamReader;

// Element i of a grid's flat cells, when the grid holds it.
template <class Visit>
QV_HD void forEachCell(const TImageInfo& grid, xRowSpan span, Visit visit) {
  GridCell* cells = pk::elements<GridCell>(grid);
  // Indices at or past the stored cell count are skipped, so a launch with more elements than the
  // grid has cells touches nothing beyond it.
  const std::uint64_t count = pk::storedElements<GridCell>(grid);
  pk::forEachElement(span, [&](std::uint32_t i) {
    if (i < count) visit(cells[i]);
  });
}

// The pixels of the 3 x 3 block whose first pixel is (row, column): rows and
// columns on from it while they fall into the same cell.
template <class Visit>
QV_HD void forEachBlockPixel(const TImageInfo& image, const BilateralGridSettings& s,
                             std::int32_t row, std::int32_t column, std::int32_t width,
                             Visit visit) {
  // Block edges come from splatCell's rounding, not from multiples of 3. With step 3, coordinates
  // 0 and 1 give cell 2, 2 to 4 give cell 3 and 5 to 7 give cell 4, so the first block is only two
  // pixels wide.
  const std::int32_t y = splatCell(row, s.spatialStep);
  const std::int32_t x = splatCell(column, s.spatialStep);
  for (std::int32_t r = row; r < image.desc.height && splatCell(r, s.spatialStep) == y; ++r) {
    const pk::YccPixel* pixels = image.row<const pk::YccPixel>(r);
    if (pixels == nullptr) return;
    for (std::int32_t c = column; c < width && splatCell(c, s.spatialStep) == x; ++c) {
      visit(pixels[c]);
    }
  }
}

enum class GridAxis { y, x, range };

// The blur of grid position (i + 1, j + 1) for launch row j, column i, along
// `Axis`.
template <GridAxis Axis>
QV_HD void blurGrid(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto s = reader.value<BilateralGridSettings>();
  reader.finish();
  // The shift by one and the two limits keep both neighbours inside the grid. A launch over the
  // full grid size simply returns for its last two rows and columns.
  const std::int32_t y = span.row + 1;
  if (y < 1 || y > s.gridHeight - 2) return;
  pk::forEachColumn(span, [&](std::int32_t i) {
    const std::int32_t x = i + 1;
    if (x > s.gridWidth - 2) return;
    const GridCell* centre = gridColumn(input, s, x, y);
    GridCell* out = gridColumn(output, s, x, y);
    // Along the range axis the neighbours lie in the same column, one z step away. The other axes
    // replace these pointers with adjacent columns and set the step to 0, so all three taps share
    // one z.
    const GridCell* previous = centre;
    const GridCell* next = centre;
    std::int32_t step = 1;
    if constexpr (Axis == GridAxis::y) {
      previous = gridColumn(input, s, x, y - 1);
      next = gridColumn(input, s, x, y + 1);
      step = 0;
    } else if constexpr (Axis == GridAxis::x) {
      previous = gridColumn(input, s, x - 1, y);
      next = gridColumn(input, s, x + 1, y);
      step = 0;
    }
    if (centre == nullptr || out == nullptr || previous == nullptr || next == nullptr) return;
    // The end cells are skipped so that z - 1 and z + 1 stay in the column. Brightness 0 to 4095
    // splats to cells 2 to 19 of 22, so a range blur spreads it no further than 1 to 20.
    for (std::int32_t z = 1; z < s.rangeCells - 1; ++z) {
      out[z] = blurredCell(previous[z - step], centre[z], next[z + step]);
    }
  });
}

}  // namespace

// Both grids must be zeroed: the splat adds to what its cells hold, and a blur leaves its output's
// margin cells unwritten although the next pass reads them as neighbours.
QV_BODY void gridClearKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo first = reader.outImage();
  const TImageInfo second = reader.outImage();
  reader.finish();
  const GridCell zero{0.0f, 0.0f, 0.0f, 0.0f};
  forEachCell(first, span, [&](GridCell& c) { c = zero; });
  forEachCell(second, span, [&](GridCell& c) { c = zero; });
}

QV_CPU_CLONES QV_BODY void gridSplatKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo image = reader.inImage();
  const TImageInfo grid = reader.outImage();
  const auto s = reader.value<BilateralGridSettings>();
  reader.finish();
  const std::int32_t y = splatCell(span.row, s.spatialStep);
  // The first row of a cell row gathers it.
  if (span.row < 0 || span.row >= image.desc.height) return;
  // Rows 0, 2, 5, 8 and so on do the work at step 3; the others return, otherwise a block would be
  // added more than once.
  if (span.row > 0 && splatCell(span.row - 1, s.spatialStep) == y) return;
  const std::int32_t width = image.desc.width;
  pk::forEachColumn(pk::columnsBelow(span, width), [&](std::int32_t c) {
    const std::int32_t x = splatCell(c, s.spatialStep);
    if (c > 0 && splatCell(c - 1, s.spatialStep) == x) return;
    GridCell* cells = gridColumn(grid, s, x, y);
    if (cells == nullptr) return;
    // The block is bounded by the image width, not the span's end, so a block that straddles two
    // spans is still gathered whole by the span holding its first column.
    forEachBlockPixel(image, s, span.row, c, width, [&](const pk::YccPixel& p) {
      const std::int32_t z = splatCell(gridRange(pk::signedLuma(p), p.cr, p.cb), s.rangeStep);
      if (z >= 0 && z < s.rangeCells) addToCell(cells[z], p);
    });
  });
}

QV_CPU_CLONES QV_BODY void gridBlurYKernel(xParamRange params, xRowSpan span) {
  blurGrid<GridAxis::y>(params, span);
}

QV_CPU_CLONES QV_BODY void gridBlurXKernel(xParamRange params, xRowSpan span) {
  blurGrid<GridAxis::x>(params, span);
}

QV_CPU_CLONES QV_BODY void gridBlurRangeKernel(xParamRange params, xRowSpan span) {
  blurGrid<GridAxis::range>(params, span);
}

// Runs once, after the blurs, which need plain sums and weights. The weight is kept, so a second
// run would divide again: a sum of 600 with weight 4 becomes 150, then 37.5.
QV_BODY void gridNormaliseKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo grid = reader.outImage();
  reader.finish();
  forEachCell(grid, span, [](GridCell& c) { c = normalisedCell(c); });
}

QV_CPU_CLONES QV_BODY void gridSliceKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo image = reader.inImage();
  const TImageInfo result = reader.outImage();
  const TImageInfo grid = reader.inImage();
  const auto s = reader.value<BilateralGridSettings>();
  reader.finish();
  const pk::YccPixel* in = image.row<const pk::YccPixel>(span.row);
  pk::YccPixel* out = result.row<pk::YccPixel>(span.row);
  if (in == nullptr || out == nullptr) return;
  const std::int32_t width = pk::minInt(image.desc.width, result.desc.width);
  pk::forEachColumn(pk::columnsBelow(span, width), [&](std::int32_t c) {
    const pk::YccPixel p = in[c];
    // Slicing keeps the fraction that the splat rounds away: column 2 splats to cell 3 but is read
    // at 2.67, between cells 2 and 3.
    const SliceSums g = sliceSums(grid, s, span.row, c, gridRange(pk::signedLuma(p), p.cr, p.cb));
    // Colour reaches full grid strength early: an amount of 512 gives 4096, capped at 4095, while
    // luma moves only about an eighth of the way.
    pk::storeYcc(out + c, slicedPixel(p, g, s.amount));
  });
}

}  // namespace vl::kernels
