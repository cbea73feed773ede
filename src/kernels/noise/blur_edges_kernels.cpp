// Copyright Quorvane. All rights reserved.
#include "kernels/noise/blur_edges_kernels.h"

#include "kernels/body_support.h"
#include "kernels/noise/blur_edges_pixels.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {

using parallelsdk::kernels::maxInt;
using parallelsdk::kernels::minInt;

QV_BODY void blurEdgesKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span) {
  const auto [source, target] = parallelsdk::kernels::takeSourceAndTarget(params);
  const std::int32_t height = source.desc.height;
  const MapPixel* row = source.row<MapPixel>(span.row);
  const MapPixel* above = source.row<MapPixel>(blurNeighbourRow(span.row, -1, height));
  const MapPixel* below = source.row<MapPixel>(blurNeighbourRow(span.row, 1, height));
  MapPixel* out = target.row<MapPixel>(span.row);
  if (row == nullptr || above == nullptr || below == nullptr || out == nullptr) return;
  const std::int32_t width = minInt(source.desc.width, target.desc.width);
  const parallelsdk::xRowSpan inner{span.row, maxInt(span.firstColumn, 1),
                                    maxInt(minInt(span.endColumn, width - 1), 0)};
  parallelsdk::kernels::forEachColumn(
      inner, [&](std::int32_t x) { out[x] = blurEdgePixel(above, row, below, x); });
}

}  // namespace mz::kernels
