// Copyright Quorvane. All rights reserved.
#include "kernels/noise/combine_sources_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/noise/combine_sources_pixels.h"
#include "kernels/noise/row_passes.h"

namespace mz::kernels {
namespace {

#if !defined(__CUDA_ARCH__)
// The CPU row loop, in passes over chunks of columns: per channel the current values, the
// edge pulls and the six slots' values in rows of their own, then the combine in a loop the
// compiler vectorises, and last the stores. The same per-pixel functions as
// combineSourcesPixel, so the same results. A chunk is read whole before it is written, so
// the target may be the current image.
struct SourceRows {
  const parallelsdk::kernels::YccPixel* current;
  const parallelsdk::kernels::YccPixel* slots[kTemporalSlots];
  const MapPixel* edges;
};

void combineChunk(const SourceRows& rows, const TemporalThresholds& t,
                  const float (&pairWeight)[3], std::int32_t first, std::int32_t n,
                  parallelsdk::kernels::YccPixel* out) {
  std::int32_t result[3][kPassColumns];
  for (int c = 0; c < 3; ++c) {
    std::int32_t x0[kPassColumns];
    std::int32_t pull[kPassColumns];
    std::int32_t x[kTemporalSlots][kPassColumns];
    for (std::int32_t k = 0; k < n; ++k) {
      x0[k] = temporalChannel(rows.current[first + k], c);
      // An exact quotient of small integers (truncatedQuotient), where integer division
      // is scalar.
      pull[k] = truncatedQuotient(rows.edges[first + k].c[c], t.pullDivisor);
    }
    for (int slot = 0; slot < kTemporalSlots; ++slot) {
      for (std::int32_t k = 0; k < n; ++k) {
        x[slot][k] = temporalChannel(rows.slots[slot][first + k], c);
      }
    }
    for (std::int32_t k = 0; k < n; ++k) {
      std::int32_t values[kTemporalSlots];
      for (int slot = 0; slot < kTemporalSlots; ++slot) values[slot] = x[slot][k];
      result[c][k] = combineTemporalChannel(x0[k], values, t.divisor[c], t.reciprocal[c], pull[k],
                                            pairWeight);
    }
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t alpha = rows.current[first + k].alphaSign & 0x7FFF;
    parallelsdk::kernels::storeYcc(
        out + first + k,
        parallelsdk::kernels::packYcc(result[0][k], result[1][k], result[2][k], alpha));
  }
}
#endif

}  // namespace

using parallelsdk::ParamReader;
using parallelsdk::TImageInfo;
using parallelsdk::kernels::maxInt;
using parallelsdk::kernels::minInt;
using parallelsdk::kernels::YccPixel;

QV_CPU_CLONES QV_BODY void combineSources7Kernel(parallelsdk::xParamRange params,
                                                 parallelsdk::xRowSpan span) {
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
#if !defined(__CUDA_ARCH__)
  if (columns.firstColumn >= 0) {
    SourceRows rows{in, {}, edge};
    for (int k = 0; k < kTemporalSlots; ++k) rows.slots[k] = slotRow[k];
    for (std::int32_t x = columns.firstColumn; x < columns.endColumn; x += kPassColumns) {
      combineChunk(rows, thresholds, settings.pairWeight, x,
                   minInt(kPassColumns, columns.endColumn - x), out);
    }
    return;
  }
#endif
  parallelsdk::kernels::forEachColumn(columns, [&](std::int32_t x) {
    YccPixel neighbours[kTemporalSlots];
    for (int k = 0; k < kTemporalSlots; ++k) neighbours[k] = slotRow[k][x];
    out[x] = combineSourcesPixel(in[x], neighbours, edge[x], thresholds, settings.pairWeight);
  });
}

}  // namespace mz::kernels
