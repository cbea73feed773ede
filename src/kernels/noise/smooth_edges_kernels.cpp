// Copyright Quorvane. All rights reserved.
#include "kernels/noise/smooth_edges_kernels.h"

#include "kernels/noise/edge_args.h"
#include "kernels/noise/noise_body_support.h"
#include "kernels/noise/smooth_edges_pixels.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {

using parallelsdk::ParamReader;
using parallelsdk::TBufferInfo;
using parallelsdk::TImageInfo;
using parallelsdk::xParamRange;
using parallelsdk::xRowSpan;
using parallelsdk::kernels::minInt;

QV_BODY void smoothEdgesKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const TImageInfo orientation = reader.inImage();
  const TBufferInfo table = reader.inBuffer();
  const auto settings = reader.value<SmoothEdgesSettings>();
  reader.finish();
  const auto window = boundedRows<YccPixel, kSmoothingReach>(input, span.row);
  const MapPixel* codes = orientation.row<MapPixel>(span.row);
  YccPixel* out = output.row<YccPixel>(span.row);
  if (window.centre() == nullptr || codes == nullptr || out == nullptr) return;
  const std::int32_t width =
      minInt(input.desc.width, minInt(output.desc.width, orientation.desc.width));
  forEachColumnSplit(
      columnsBelow(span, width), interiorColumns(window, kSmoothingReach),
      [&](std::int32_t x) { out[x] = smoothedPixel<true>(window, x, codes[x], table, settings); },
      [&](std::int32_t x) { out[x] = smoothedPixel<false>(window, x, codes[x], table, settings); });
}

}  // namespace mz::kernels
