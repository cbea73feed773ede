// Copyright Quorvane. All rights reserved.
#include "kernels/skin/skin_edge_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/orientation_pixels.h"
#include "kernels/skin/skin_edge_pixels.h"

namespace vl::kernels {
namespace {

using parallelsdk::ParamReader;
using pk::boundedRows;
using pk::clampedRows;
using pk::orientationPixel;

// The columns whose neighbours up to `reach` columns away lie inside `width`
// columns.
QV_HD std::int32_t innerEnd(std::int32_t width, std::int32_t reach) { return width - reach; }

}  // namespace

// Writes one row of edge magnitudes from the YCC image: edgeMagnitude works from the rows around
// the pixel, the neighbour set and the threshold table, of which s.level picks the row.
// skinOrientationKernel takes a magnitude image as its second input.
QV_CPU_CLONES QV_BODY void skinEdgeKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo ycc = reader.inImage();
  const TImageInfo magnitudes = reader.outImage();
  const TBufferInfo table = reader.inBuffer();
  const auto s = reader.value<SkinEdgeSettings>();
  reader.finish();
  MapPixel* out = magnitudes.row<MapPixel>(span.row);
  const auto window = clampedRows<pk::YccPixel, kEdgeReach>(ycc, span.row);
  // A missing output row or an incomplete window ends the call before any store, so the row keeps
  // what it held.
  if (out == nullptr || !window.complete()) return;
  const EdgeNeighbours n = edgeNeighbours();
  // One magnitude fills all four channels of the map pixel.
  const auto store = [&](std::int32_t x, std::uint8_t m) { out[x] = MapPixel{{m, m, m, m}}; };
  const std::int32_t width = pk::minInt(ycc.desc.width, magnitudes.desc.width);
  // The inner range comes from the window's width, since it bounds the reads, while the columns
  // visited stop at the narrower image. Columns within kEdgeReach of a side take the <true>
  // variant.
  pk::forEachColumnSplit(
      pk::columnsBelow(span, width), kEdgeReach, innerEnd(window.width, kEdgeReach),
      [&](std::int32_t x) { store(x, edgeMagnitude<true>(window, x, n, table, s.level)); },
      [&](std::int32_t x) { store(x, edgeMagnitude<false>(window, x, n, table, s.level)); });
}

// Labels each pixel of a row from its YCC neighbourhood and its own magnitude; neighbouring
// magnitudes are not read.
QV_CPU_CLONES QV_BODY void skinOrientationKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo ycc = reader.inImage();
  const TImageInfo magnitudes = reader.inImage();
  const TImageInfo labels = reader.outImage();
  // The value is dropped, but the block is still taken in its place in the parameter order before
  // finish.
  reader.value<SkinOrientationSettings>();
  reader.finish();
  const auto window = boundedRows<pk::YccPixel, kEdgeReach>(ycc, span.row);
  const MapPixel* magnitude = magnitudes.row<const MapPixel>(span.row);
  MapPixel* out = labels.row<MapPixel>(span.row);
  // Only the centre row has to exist here, whereas skinEdgeKernel needs the complete window.
  if (window.centre() == nullptr || magnitude == nullptr || out == nullptr) return;
  const std::int32_t width =
      pk::minInt(ycc.desc.width, pk::minInt(magnitudes.desc.width, labels.desc.width));
  const pk::ColumnRange inner = pk::interiorColumns(window, kEdgeReach);
  pk::forEachColumnSplit(
      pk::columnsBelow(span, width), inner.begin, inner.end,
      [&](std::int32_t x) { out[x] = orientationPixel<true, false>(window, x, magnitude[x]); },
      [&](std::int32_t x) { out[x] = orientationPixel<false, false>(window, x, magnitude[x]); });
}

QV_CPU_CLONES QV_BODY void skinMajorityKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto s = reader.value<SkinMajoritySettings>();
  reader.finish();
  const auto window = boundedRows<MapPixel, kMajorityReach>(input, span.row);
  MapPixel* out = output.row<MapPixel>(span.row);
  if (window.centre() == nullptr || out == nullptr) return;
  // The whole row, whatever the launch width; the two outermost rows and
  // columns on every side are copies.
  const std::int32_t width = pk::minInt(input.desc.width, output.desc.width);
  // With a reach of 2 and a height of 10, rows 2 to 7 can be filtered.
  const bool filtered = span.row >= kMajorityReach &&
                        span.row < input.desc.height - kMajorityReach && window.complete();
  // On an unfiltered row the end equals the start, so the inner range is empty and every column is
  // copied. On a filtered row 10 wide, columns 2 to 7 go to majorityPixel.
  const std::int32_t end = filtered ? innerEnd(window.width, kMajorityReach) : kMajorityReach;
  pk::forEachColumnSplit(
      xRowSpan{span.row, 0, width}, kMajorityReach, end,
      [&](std::int32_t x) { out[x] = window.centre()[x]; },
      [&](std::int32_t x) { out[x] = majorityPixel(window, x, s); });
}

}  // namespace vl::kernels
