// Copyright Quorvane. All rights reserved.
// On the CPU the row runs over map pixels as words, a loop the compiler vectorises; the
// body is compiled for several instruction sets (cpu_clones.h).
#include "kernels/noise/blur_edges_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/noise/blur_edges_pixels.h"
#include "kernels/noise/noise_map_pixels.h"
#include "kernels/scalar_math.h"

namespace mz::kernels {

using parallelsdk::kernels::maxInt;
using parallelsdk::kernels::minInt;

#if !defined(__CUDA_ARCH__)
namespace {

// Blurs one row of luma edge strengths, reading it with the rows above and below. The kernel picks
// the rows, narrows the span to columns with a neighbour on both sides, and computes each pixel
// through blurEdgePixel in the CUDA build, otherwise through blurredWord on whole words. The two
// must give the same pixels, so a change to one needs the same change in the other.
std::uint32_t lumaStrength(const MapPixel* row, std::int32_t x) { return mapWord(row[x]) & 0xFF; }

// blurEdgePixel as a word.
std::uint32_t blurredWord(const MapPixel* above, const MapPixel* row, const MapPixel* below,
                          std::int32_t x) {
  const auto line = [x](const MapPixel* r) {
    return lumaStrength(r, x - 1) + 2 * lumaStrength(r, x) + lumaStrength(r, x + 1);
  };
  // The weights sum to 16, so nine strengths of 255 give 4080 >> 4 = 255: the result fits the low
  // byte and cannot spill into the colour bytes it is joined with.
  const std::uint32_t blurred = (line(above) + 2 * line(row) + line(below)) >> 4;
  return (mapWord(row[x]) & 0x00FFFF00u) | blurred;
}

}  // namespace
#endif

QV_CPU_CLONES QV_BODY void blurEdgesKernel(parallelsdk::xParamRange params, parallelsdk::xRowSpan span) {
  const auto [source, target] = parallelsdk::kernels::takeSourceAndTarget(params);
  const std::int32_t height = source.desc.height;
  const MapPixel* row = source.row<MapPixel>(span.row);
  const MapPixel* above = source.row<MapPixel>(blurNeighbourRow(span.row, -1, height));
  const MapPixel* below = source.row<MapPixel>(blurNeighbourRow(span.row, 1, height));
  MapPixel* out = target.row<MapPixel>(span.row);
  if (row == nullptr || above == nullptr || below == nullptr || out == nullptr) return;
  const std::int32_t width = minInt(source.desc.width, target.desc.width);
  // With width 10 a full span becomes columns 1 .. 8; with width 1 or 0 the end is 0, before the
  // first column.
  const parallelsdk::xRowSpan inner{span.row, maxInt(span.firstColumn, 1),
                                    maxInt(minInt(span.endColumn, width - 1), 0)};
#if defined(__CUDA_ARCH__)
  parallelsdk::kernels::forEachColumn(
      inner, [&](std::int32_t x) { out[x] = blurEdgePixel(above, row, below, x); });
#else
  parallelsdk::kernels::forEachColumnCounted(
      inner, [&](std::int32_t x) { storeMapWord(out + x, blurredWord(above, row, below, x)); });
#endif
}

}  // namespace mz::kernels
