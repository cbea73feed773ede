// Copyright Quorvane. All rights reserved.
#include "kernels/noise/edge_kernels.h"

#include "kernels/body_support.h"
#include "kernels/noise/edge_args.h"
#include "kernels/noise/edge_pixels.h"
#include "kernels/noise/noise_body_support.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {
namespace {

using parallelsdk::ParamReader;
using parallelsdk::TBufferInfo;
using parallelsdk::TImageInfo;
using parallelsdk::xParamRange;
using parallelsdk::xRowSpan;
using parallelsdk::kernels::forEachColumn;
using parallelsdk::kernels::maxInt;
using parallelsdk::kernels::minInt;

template <bool Colour>
QV_HD void detectEdges(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo ycc = reader.inImage();
  const TImageInfo edges = reader.outImage();
  const TImageInfo second = reader.outImage();
  const TBufferInfo table = reader.inBuffer();
  const auto settings = reader.value<EdgeDetectorSettings>();
  reader.finish();
  MapPixel* out = edges.row<MapPixel>(span.row);
  MapPixel* out2 = second.row<MapPixel>(span.row);
  const auto window = clampedRows<YccPixel, 2>(ycc, span.row);
  if (out == nullptr || out2 == nullptr || !window.complete()) return;
  const std::int32_t width = minInt(ycc.desc.width, minInt(edges.desc.width, second.desc.width));
  forEachColumn(columnsBelow(span, width), [&](std::int32_t x) {
    out[x] = out2[x] = edgePixel<Colour>(window, x, table, settings.tableLevel);
  });
}

// Hands a row of map pixels a clamped window of one row above and below, the span's
// columns below the width the images share, that width and the output row.
template <class MakeRow>
QV_HD void mapRowWindow(const TImageInfo& input, const TImageInfo& output, xRowSpan span,
                        MakeRow row) {
  MapPixel* out = output.row<MapPixel>(span.row);
  const auto window = clampedRows<MapPixel, 1>(input, span.row);
  if (out == nullptr || !window.complete()) return;
  const std::int32_t width = minInt(input.desc.width, output.desc.width);
  row(window, columnsBelow(span, width), width, out);
}

// Sets a map pixel per column from a clamped window of one row above and below.
template <class MakePixel>
QV_HD void mapRow(const TImageInfo& input, const TImageInfo& output, xRowSpan span,
                  MakePixel pixel) {
  mapRowWindow(input, output, span,
               [&](const RowWindow<MapPixel, 1>& w, xRowSpan columns, std::int32_t width,
                   MapPixel* out) {
                 forEachColumn(columns, [&](std::int32_t x) { out[x] = pixel(w, x, width); });
               });
}

// Orients the columns of one row: the interior without sample checks.
template <bool Colour>
QV_HD void orientRow(const RowWindow<YccPixel, 2>& window, const MapPixel* edge,
                     MapPixel* out, xRowSpan span) {
  forEachColumnSplit(
      span, interiorColumns(window, kRingReach),
      [&](std::int32_t x) { out[x] = orientationPixel<true, Colour>(window, x, edge[x]); },
      [&](std::int32_t x) { out[x] = orientationPixel<false, Colour>(window, x, edge[x]); });
}

}  // namespace

QV_BODY void edgeDetectorKernel(xParamRange params, xRowSpan span) {
  detectEdges<true>(params, span);
}

QV_BODY void edgeDetectorFastKernel(xParamRange params, xRowSpan span) {
  detectEdges<false>(params, span);
}

QV_BODY void edgeStrengthKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto settings = reader.value<EdgeAttenuateSettings>();
  reader.finish();
  // The whole row, whatever the launch width.
  span.endColumn = input.desc.width;
  mapRow(input, output, span,
         [&](const RowWindow<MapPixel, 1>& w, std::int32_t x, std::int32_t width) {
           return attenuatedPixel(w, x, width, settings);
         });
}

QV_BODY void gradientTempBufferKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo ycc = reader.inImage();
  const TImageInfo edges = reader.inImage();
  const TImageInfo orientation = reader.outImage();
  const auto settings = reader.value<GradientSettings>();
  reader.finish();
  const auto window = boundedRows<YccPixel, 2>(ycc, span.row);
  const MapPixel* edge = edges.row<MapPixel>(span.row);
  MapPixel* out = orientation.row<MapPixel>(span.row);
  if (window.centre() == nullptr || edge == nullptr || out == nullptr) return;
  const std::int32_t width =
      minInt(ycc.desc.width, minInt(edges.desc.width, orientation.desc.width));
  if (settings.colour != 0) {
    orientRow<true>(window, edge, out, columnsBelow(span, width));
  } else {
    orientRow<false>(window, edge, out, columnsBelow(span, width));
  }
}

QV_BODY void gradientCorrectionKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto settings = reader.value<GradientSettings>();
  reader.finish();
  const bool colour = settings.colour != 0;
  mapRowWindow(input, output, span,
               [&](const RowWindow<MapPixel, 1>& w, xRowSpan columns, std::int32_t width,
                   MapPixel* out) {
                 const ColumnRange range{maxInt(columns.firstColumn, 0), columns.endColumn};
                 correctedRow(w, range, width, colour, out);
               });
}

}  // namespace mz::kernels
