// Copyright Quorvane. All rights reserved.
#include "kernels/skin/skin_smooth_edges_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/skin/skin_smooth_edges_pixels.h"

namespace vl::kernels {

// Smooths one row of a pyramid level along the direction labels. The settings decide the path
// first: level 0 or below copies pixels, and other levels need the magnitude and label rows too.
// Each output pixel depends only on input images, so rows can be computed in any order.
QV_CPU_CLONES QV_BODY void skinSmoothEdgesKernel(xParamRange params, xRowSpan span) {
  parallelsdk::ParamReader reader(params);
  const TImageInfo level = reader.inImage();
  const TImageInfo result = reader.outImage();
  const TImageInfo magnitudes = reader.inImage();
  const TImageInfo labels = reader.inImage();
  const TBufferInfo thresholds = reader.inBuffer();
  const auto s = reader.value<SkinSmoothEdgesSettings>();
  reader.finish();
  const auto window = pk::boundedRows<pk::YccPixel, kSmoothReach>(level, span.row);
  pk::YccPixel* out = result.row<pk::YccPixel>(span.row);
  if (window.centre() == nullptr || out == nullptr) return;
  const std::int32_t copyWidth = pk::minInt(level.desc.width, result.desc.width);
  // Decided before the magnitude and label rows are fetched, so a copy neither needs them nor is
  // narrowed by their widths.
  if (s.level <= 0) {
    pk::forEachColumnCounted(pk::columnsBelow(span, copyWidth),
                             [&](std::int32_t x) { out[x] = window.centre()[x]; });
    return;
  }
  const MapPixel* magnitude = magnitudes.row<const MapPixel>(span.row);
  const MapPixel* label = labels.row<const MapPixel>(span.row);
  // Without either row the output row stays unwritten; it does not fall back to the copy.
  if (magnitude == nullptr || label == nullptr) return;
  const std::int32_t width =
      pk::minInt(copyWidth, pk::minInt(magnitudes.desc.width, labels.desc.width));
  // With a reach of 2, a level 10 columns wide has columns 2 to 7 as its interior.
  const pk::ColumnRange inner = pk::interiorColumns(window, kSmoothReach);
  pk::forEachColumnSplit(
      pk::columnsBelow(span, width), inner.begin, inner.end,
      [&](std::int32_t x) {
        pk::storeYcc(out + x, smoothedEdgePixel<true>(window, x, magnitude[x].c[0], label[x],
                                                      thresholds, s.level));
      },
      [&](std::int32_t x) {
        // At level 2 the ceiling is 64, so magnitude 16 gives luma (16 x smoothed + 48 x own) /
        // 64.
        pk::storeYcc(out + x, smoothedEdgePixel<false>(window, x, magnitude[x].c[0], label[x],
                                                       thresholds, s.level));
      });
}

}  // namespace vl::kernels
