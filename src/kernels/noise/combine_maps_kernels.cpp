// Copyright Quorvane. All rights reserved.
#include "kernels/noise/combine_maps_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/noise/combine_maps_pixels.h"

namespace mz::kernels {
namespace {

using parallelsdk::ParamReader;
using parallelsdk::TImageInfo;
using parallelsdk::xParamRange;
using parallelsdk::xRowSpan;
using parallelsdk::kernels::elements;
using parallelsdk::kernels::forEachElement;

// Folds the same-level maps of 3, 5 or 7 frames into one output map, working on a flat range of
// 4-byte units. Each exported kernel only picks a frame count and a rule for channel 0 and for
// channels 1 and 2, then hands over to combineMapsBody. That body reads the images in parameter
// order and finds the unit count they all hold. On the CPU it passes a contiguous span to
// combineUnits; otherwise it tests unit by unit. Both paths end in combineMapPixel.
QV_HD std::uint64_t minPixels(std::uint64_t a, std::uint64_t b) { return a < b ? a : b; }

#if !defined(__CUDA_ARCH__)
// The CPU form of the flat walk over units begin .. end - 1, all below the stored pixels:
// storage row by storage row, so that a row's pixels are one counted loop (which the
// compiler vectorises) and its padding is skipped without a division per unit. The same
// units are combined, in the same order.
template <int N, MapRule Luma, MapRule Colour>
void combineUnits(const MapPixel* const (&in)[N], MapPixel* out, const MapRowLayout& layout,
                  std::uint64_t begin, std::uint64_t end) {
  // A zero here would divide by zero in the modulo below.
  if (layout.unitsPerRow == 0) return;
  // A width larger than the row is cut to it, so neighbouring rows never overlap and no unit is
  // combined twice, which matters when the output is also an input.
  const std::uint64_t pixels = minPixels(layout.width, layout.unitsPerRow);
  // Starts at the row holding begin, which may lie before it. With 8 units per row, width 6, begin
  // 10 and end 23, the rows start at 8 and 16 and combine units 10 to 13 and 16 to 21.
  for (std::uint64_t rowStart = begin - begin % layout.unitsPerRow; rowStart < end;
       rowStart += layout.unitsPerRow) {
    const std::uint64_t first = rowStart > begin ? rowStart : begin;
    const std::uint64_t last = minPixels(end, rowStart + pixels);
    for (std::uint64_t m = first; m < last; ++m) {
      MapPixel frames[N];
      for (int i = 0; i < N; ++i) frames[i] = in[i][m];
      out[m] = combineMapPixel<N, Luma, Colour>(frames);
    }
  }
}
#endif

// N must equal the number of input images in the parameters, and the median rule accepts only 3, 5
// or 7.
template <int N, MapRule Luma, MapRule Colour>
QV_HD void combineMapsBody(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const MapPixel* in[N];
  // Starts at the largest value so the first image sets it; one image without storage brings it to
  // 0 and nothing is combined.
  std::uint64_t stored = ~std::uint64_t{0};
  for (int i = 0; i < N; ++i) {
    const TImageInfo input = reader.inImage();
    in[i] = elements<const MapPixel>(input);
    stored = minPixels(stored, storedMapPixels(input));
  }
  const TImageInfo target = reader.outImage();
  reader.finish();
  stored = minPixels(stored, storedMapPixels(target));
  // The output's rows say which units are pixels; the inputs share its layout.
  const MapRowLayout layout = mapRowLayout(target);
  MapPixel* out = elements<MapPixel>(target);
#if !defined(__CUDA_ARCH__)
  // A span whose units do not wrap round 32 bits is one range of units.
  const std::uint64_t base = static_cast<std::uint64_t>(static_cast<std::uint32_t>(span.row)) *
                             static_cast<std::uint32_t>(span.endColumn);
  // Row 5 with columns 0 to 1 gives base 5 and the single unit 5. Other spans take the element
  // walk, whose index is 32 bits wide.
  if (span.row >= 0 && span.firstColumn >= 0 && span.firstColumn <= span.endColumn &&
      base + static_cast<std::uint64_t>(span.endColumn) <= std::uint64_t{1} << 32) {
    // If the clamp puts end at or below begin, combineUnits finds no units.
    const std::uint64_t end = minPixels(base + static_cast<std::uint64_t>(span.endColumn), stored);
    const std::uint64_t begin = base + static_cast<std::uint64_t>(span.firstColumn);
    combineUnits<N, Luma, Colour>(in, out, layout, begin, end);
    return;
  }
#endif
  forEachElement(span, [&](std::uint32_t m) {
    if (m >= stored || !isRowPixel(layout, m)) return;
    MapPixel frames[N];
    for (int i = 0; i < N; ++i) frames[i] = in[i][m];
    out[m] = combineMapPixel<N, Luma, Colour>(frames);
  });
}

constexpr MapRule kFirst = MapRule::kFirst;
constexpr MapRule kMedian = MapRule::kMedian;
constexpr MapRule kMean = MapRule::kMean;
constexpr MapRule kVote = MapRule::kVote;

}  // namespace

// Frames 10, 200 and 12 give 12, so one outlying frame does not shift the result.
QV_CPU_CLONES QV_BODY void combineEdgeMedian3Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<3, kMedian, kFirst>(p, s);
}
QV_CPU_CLONES QV_BODY void combineEdgeMedian5Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<5, kMedian, kFirst>(p, s);
}
QV_CPU_CLONES QV_BODY void combineEdgeMedian7Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<7, kMedian, kFirst>(p, s);
}
QV_CPU_CLONES QV_BODY void combineOrientationVote3Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<3, kVote, kFirst>(p, s);
}
QV_CPU_CLONES QV_BODY void combineOrientationVote5Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<5, kVote, kFirst>(p, s);
}
QV_CPU_CLONES QV_BODY void combineOrientationVote7Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<7, kVote, kFirst>(p, s);
}
// Channels 1 and 2 are averaged, so 10, 200 and 12 give 222 / 3 = 74 there.
QV_CPU_CLONES QV_BODY void combineColourEdges3Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<3, kMedian, kMean>(p, s);
}
QV_CPU_CLONES QV_BODY void combineColourEdges5Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<5, kMedian, kMean>(p, s);
}
QV_CPU_CLONES QV_BODY void combineColourEdges7Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<7, kMedian, kMean>(p, s);
}
QV_CPU_CLONES QV_BODY void combineColourOrientations3Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<3, kVote, kVote>(p, s);
}
QV_CPU_CLONES QV_BODY void combineColourOrientations5Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<5, kVote, kVote>(p, s);
}
QV_CPU_CLONES QV_BODY void combineColourOrientations7Kernel(xParamRange p, xRowSpan s) {
  combineMapsBody<7, kVote, kVote>(p, s);
}

}  // namespace mz::kernels
