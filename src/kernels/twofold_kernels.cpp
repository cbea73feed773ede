// Copyright Quorvane. All rights reserved.
// The row loops visit the border columns through the per-pixel functions and the columns
// in between through their border-free forms, which the compiler vectorises; each body is
// compiled for several instruction sets (cpu_clones.h).
#include "kernels/twofold_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/twofold_pixels.h"

namespace parallelsdk::kernels {

QV_CPU_CLONES QV_BODY void yccRowSum3Kernel(xParamRange params, xRowSpan span) {
  const auto [source, sums] = takeSourceAndTarget(params);
  const YccPixel* in = source.row<YccPixel>(span.row);
  Ycc4i* out = sums.row<Ycc4i>(span.row);
  if (in == nullptr || out == nullptr) return;
  const std::int32_t width = source.desc.width;
  // Only columns 1 to width / 2 - 1 have both neighbours. With width 5 that is column 1 alone:
  // column 0 counts its centre twice, and column 2, centred on source column 4, counts column 3
  // twice.
  forEachColumnSplit(
      span, 1, width / 2, [&](std::int32_t i) { out[i] = rowSum3(in, i, width); },
      [&](std::int32_t i) { out[i] = rowSum3Inner(in, i); });
}

QV_CPU_CLONES QV_BODY void yccDownsample2Kernel(xParamRange params, xRowSpan span) {
  const auto [sums, target] = takeSourceAndTarget(params);
  YccPixel* out = target.row<YccPixel>(span.row);
  if (out == nullptr) return;
  // Row g reads sums up to row 2g + 1, so yccRowSum3Kernel must have finished those rows first.
  // With 5 sum rows and 3 destination rows, row 1 adds rows 1, 2, 3 and row 2 adds 4, 3, 3.
  const SumRows rows = downsample2Rows(span.row, target.desc.height, sums.desc.height);
  const Ycc4i* first = sums.row<Ycc4i>(rows.first);
  const Ycc4i* second = sums.row<Ycc4i>(rows.second);
  const Ycc4i* third = sums.row<Ycc4i>(rows.third);
  if (first == nullptr || second == nullptr || third == nullptr) return;
  // The horizontal neighbours are already inside the sums, so no column needs border treatment.
  // Rounding happens once, on the nine-pixel total: 900 gives 100.
  forEachColumnCounted(
      span, [&](std::int32_t i) { storeYcc(out + i, downsample2Pixel(first[i], second[i], third[i])); });
}

QV_CPU_CLONES QV_BODY void yccBoxDown2Kernel(xParamRange params, xRowSpan span) {
  const auto [source, target] = takeSourceAndTarget(params);
  // The restrict qualifiers promise that the destination row overlaps no source row, which rules
  // out reducing in place. The source rows may coincide, as they do at the borders, because they
  // are only read.
  YccPixel* __restrict__ out = target.row<YccPixel>(span.row);
  // A source of height 5 gives rows 0, 0, 1 for destination row 0 and 3, 4, 4 for row 2. The
  // bottom repeats the edge row, where the two-pass reduction repeats the row before the centre,
  // so their results can differ there.
  const BoxRows rows = boxDown2Rows(span.row, source.desc.height);
  const YccPixel* __restrict__ above = source.row<YccPixel>(rows.above);
  const YccPixel* __restrict__ centre = source.row<YccPixel>(rows.centre);
  const YccPixel* __restrict__ below = source.row<YccPixel>(rows.below);
  if (out == nullptr || above == nullptr || centre == nullptr || below == nullptr) return;
  const std::int32_t width = source.desc.width;
  forEachColumnSplit(
      span, 1, width / 2,
      [&](std::int32_t i) { storeYcc(out + i, boxDown2Pixel(above, centre, below, i, width)); },
      [&](std::int32_t i) { storeYcc(out + i, boxDown2InnerPixel(above, centre, below, i)); });
}

// Writes destination row 2r (where it exists) and enlargement row 2r: even columns copy
// the source, odd columns interpolate along the row.
QV_CPU_CLONES QV_BODY void yccUpsample2Stage1Kernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo source = reader.inImage();
  const TImageInfo target = reader.outImage();
  const TImageInfo enlargement = reader.outImage();
  reader.finish();
  const std::int32_t sourceHeight = source.desc.height;
  // Row sourceHeight itself is let through: with 4 source rows and 9 destination rows, it fills
  // row 8 of both outputs from source row 3.
  if (span.row > sourceHeight) return;
  const YccPixel* in = source.row<YccPixel>(upsample2SourceRow(span.row, sourceHeight));
  if (in == nullptr) return;
  YccPixel* out = target.row<YccPixel>(2 * span.row);
  Ycc4i* inter = enlargement.row<Ycc4i>(2 * span.row);
  const std::int32_t sourceWidth = source.desc.width;
  const auto destWidth = static_cast<std::uint32_t>(target.desc.width);
  const auto edge = [&](std::int32_t i) {
    // Doubling in unsigned arithmetic cannot overflow for a non-negative column index.
    const std::uint32_t j = 2 * static_cast<std::uint32_t>(i);
    if (j >= destWidth) return;
    const Ycc4i p = unpackYcc(in[i]);
    if (out != nullptr) out[j] = packYcc(p);
    if (inter != nullptr) inter[j] = 64 * p;
    // An odd destination width ends on an even column: with width 7, column 3 writes only column
    // 6.
    if (j + 1 >= destWidth) return;
    const Ycc4i t = upsample2OddColumn(in, i, sourceWidth);
    if (inter != nullptr) inter[j + 1] = t;
    if (out != nullptr) out[j + 1] = upsample2Unscale(t);
  };
  // Either output may lack this row, as the enlargement is taller than the destination. The edge
  // form tests each pointer and still fills the other; the inner form below writes both unchecked.
  if (out == nullptr || inter == nullptr) {
    forEachColumn(span, edge);
    return;
  }
  // Inside: both destination columns exist and the odd one has all four taps.
  const std::int32_t innerEnd = minInt(sourceWidth - 2, target.desc.width / 2);
  // With source width 6 and destination width 12 the inner columns are 1 to 3, and column 3 reads
  // source pixels 2 to 5. Neighbours 10, 20, 30, 40 store 1600 in the enlargement and 25 in the
  // destination.
  forEachColumnSplit(span, 1, innerEnd, edge, [&](std::int32_t i) {
    const Ycc4i p = unpackYcc(in[i]);
    storeYcc(out + 2 * i, packYcc(p));
    inter[2 * i] = 64 * p;
    inter[2 * i + 1] = upsample2InnerOddColumn(in, i);
    storeYcc(out + 2 * i + 1, upsample2Unscale(upsample2InnerOddColumn(in, i)));
  });
}

// Writes destination row 2r + 1 from the enlargement rows around it.
QV_CPU_CLONES QV_BODY void yccUpsample2Stage2Kernel(xParamRange params, xRowSpan span) {
  const auto [enlargement, target] = takeSourceAndTarget(params);
  YccPixel* out = target.row<YccPixel>(2 * span.row + 1);
  if (out == nullptr) return;
  // The taps reach enlargement row 2r + 4, written by stage 1 row r + 2, so stage 1 must be
  // complete. For destination height 8, r = 0 reads rows 0, 0, 2, 4, r = 2 reads 2, 4, 6, 6, and r
  // = 3 repeats row 6.
  const TapRows rows = upsample2Stage2Rows(span.row, target.desc.height);
  const Ycc4i* a = enlargement.row<Ycc4i>(rows.a);
  const Ycc4i* b = enlargement.row<Ycc4i>(rows.b);
  const Ycc4i* c = enlargement.row<Ycc4i>(rows.c);
  const Ycc4i* d = enlargement.row<Ycc4i>(rows.d);
  if (a == nullptr || b == nullptr || c == nullptr || d == nullptr) return;
  if (rows.repeat) {
    forEachColumnCounted(span, [&](std::int32_t i) { storeYcc(out + i, upsample2Unscale(b[i])); });
  } else {
    // Stage 1 filled the odd columns too, so every column is treated alike. Four taps of 6400,
    // each standing for 100, sum to 102400, and the single division by 1024 returns 100.
    forEachColumnCounted(
        span, [&](std::int32_t i) { storeYcc(out + i, upsample2Tap(a[i], b[i], c[i], d[i])); });
  }
}

}  // namespace parallelsdk::kernels
