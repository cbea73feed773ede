// Copyright Quorvane. All rights reserved.
#include "kernels/noise/combine_sources_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/noise/combine_sources_pixels.h"

namespace mz::kernels {

using parallelsdk::ParamReader;
using parallelsdk::TImageInfo;
using parallelsdk::kernels::maxInt;
using parallelsdk::kernels::minInt;
using parallelsdk::kernels::YccPixel;

QV_CPU_CLONES QV_BODY void combineSources7Kernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo current = reader.inImage();
  TImageInfo slots[kTemporalSlots];
  for (TImageInfo& slot : slots) slot = reader.inImage();
  const TImageInfo edges = reader.inImage();
  const TImageInfo target = reader.outImage();
  const auto settings = reader.value<CombineSourcesSettings>();
  reader.finish();

  const YccPixel* in = current.row<YccPixel>(span.row);
  const MapPixel* edge = edges.row<MapPixel>(span.row);
  YccPixel* out = target.row<YccPixel>(span.row);
  if (in == nullptr || edge == nullptr || out == nullptr) return;
  std::int32_t width = minInt(minInt(current.desc.width, edges.desc.width), target.desc.width);
  const YccPixel* slotRow[kTemporalSlots];
  for (int k = 0; k < kTemporalSlots; ++k) {
    slotRow[k] = slots[k].row<YccPixel>(span.row);
    if (slotRow[k] == nullptr) return;
    width = minInt(width, slots[k].desc.width);
  }

  const TemporalThresholds thresholds = temporalThresholds(settings.level);
  const parallelsdk::xRowSpan columns{span.row, span.firstColumn,
                                      maxInt(minInt(span.endColumn, width), 0)};
  parallelsdk::kernels::forEachColumnCounted(columns, [&](std::int32_t x) {
    YccPixel neighbours[kTemporalSlots];
    for (int k = 0; k < kTemporalSlots; ++k) neighbours[k] = slotRow[k][x];
    out[x] = combineSourcesPixel(in[x], neighbours, edge[x], thresholds, settings.pairWeight);
  });
}

}  // namespace mz::kernels
