// Copyright Quorvane. All rights reserved.
// The row and column passes run in the vector forms of iir_gauss_rows.h; every body is
// compiled for several instruction sets (cpu_clones.h).
#include "kernels/iir_gauss_kernels.h"

#include "kernels/cpu_clones.h"
#include "kernels/iir_gauss_pixels.h"
#include "kernels/iir_gauss_rows.h"

namespace parallelsdk::kernels {
namespace {

// Reads its parameters in the order of the horizontal signatures: source, working image, settings.
// The lane count comes from Source, so the settings block and the working pixels must have been
// set up for that same count.
template <class Source>
QV_HD void horizontalPass(xParamRange params, xRowSpan span) {
  constexpr int kLanes = Source::kLanes;
  ParamReader reader(params);
  const TImageInfo source = reader.inImage();
  const TImageInfo work = reader.outImage();
  const auto settings = reader.value<IirGaussBlock<kLanes>>();
  reader.finish();
#if defined(__CUDACC__)
  iirHorizontalRowOf<Source>(settings, source, work, span.row);
#else
  // Here span.row counts groups of rows, not rows. With 4 rows per call and a height of 10, call 2
  // filters rows 8 and 9, and call 3 gets an empty range.
  const ColumnBand rows = iirBand(span.row, iirRowsPerCall(settings), work.desc.height);
  iirHorizontalRows<Source>(settings, source, work, rows.first, rows.end);
#endif
}

// Filters downward in place, so the horizontal pass must have finished every row first. Columns
// don't depend on each other, which lets separate calls take separate bands.
template <int Lanes>
QV_HD void verticalPass(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo work = reader.outImage();
  const auto settings = reader.value<IirGaussBlock<Lanes>>();
  reader.finish();
  const ColumnBand band = iirBand(span.row, settings.bandWidth, work.desc.width);
  iirColumns<Lanes, true>(settings, work, band, NoRowStore{});
}

// Runs the recursion upward over the result of the downward pass and stores each row as soon as it
// is filtered. Source pixels of a row are read just before that row is written, so source and
// output can share an image.
template <class Source, class Target>
QV_HD void finalPass(xParamRange params, xRowSpan span) {
  constexpr int kLanes = Target::kLanes;
  ParamReader reader(params);
  const TImageInfo source = reader.inImage();
  const TImageInfo work = reader.outImage();
  const TImageInfo output = reader.outImage();
  const auto settings = reader.value<IirGaussBlock<kLanes>>();
  reader.finish();
  const ColumnBand band = iirBand(span.row, settings.bandWidth, work.desc.width);
  // The recursion covers the working image's band, but the store stops at the narrowest image
  // involved. With bands of 16, a working width of 40 and an output width of 36, call 2 filters
  // columns 32..39 and stores 32..35. An end below first stores nothing.
  const ColumnBand stored{
      band.first,
      minInt(band.end, iirFinalWidth(source, work, output, settings.sharpenAmount))};
  // The store keeps pointers to the local image descriptions, so it must not outlive this call.
  iirColumns<kLanes, false>(
      settings, work, band,
      IirFinalStore<Source, Target>{&source, &output, settings.sharpenAmount, stored});
}

}  // namespace

QV_CPU_CLONES QV_BODY void iirGaussMonoBackwardKernel(xParamRange p, xRowSpan s) {
  horizontalPass<YccLumaSamples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussMonoVerticalKernel(xParamRange p, xRowSpan s) { verticalPass<1>(p, s); }
// Only luma and its sign are written; the output must already hold its chroma and alpha.
QV_CPU_CLONES QV_BODY void iirGaussMonoBlendYccKernel(xParamRange p, xRowSpan s) {
  finalPass<YccLumaSamples, YccLumaSamples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussQuadHorizontalKernel(xParamRange p, xRowSpan s) {
  horizontalPass<YccSamples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussQuadVerticalKernel(xParamRange p, xRowSpan s) { verticalPass<4>(p, s); }
QV_CPU_CLONES QV_BODY void iirGaussQuadBlendYccKernel(xParamRange p, xRowSpan s) {
  finalPass<YccSamples, YccSamples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussQuadHorizontalBKernel(xParamRange p, xRowSpan s) {
  horizontalPass<Rgba8Samples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussQuadVerticalBKernel(xParamRange p, xRowSpan s) { verticalPass<4>(p, s); }
// Stores truncate: 99.9 becomes 99, and a sharpened 300 becomes 255.
QV_CPU_CLONES QV_BODY void iirGaussQuadBlendRgba8Kernel(xParamRange p, xRowSpan s) {
  finalPass<Rgba8Samples, Rgba8Samples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussMonoBackwardBKernel(xParamRange p, xRowSpan s) {
  horizontalPass<Gray8Samples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussMonoVerticalBKernel(xParamRange p, xRowSpan s) { verticalPass<1>(p, s); }
QV_CPU_CLONES QV_BODY void iirGaussMonoBlendGray8Kernel(xParamRange p, xRowSpan s) {
  finalPass<Gray8Samples, Gray8Samples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussQuadHorizontalCKernel(xParamRange p, xRowSpan s) {
  horizontalPass<Unit8Samples>(p, s);
}
// Dividing by 65535 puts 16-bit masks on the same 0..1 scale as 8-bit ones, so both share the
// later passes.
QV_CPU_CLONES QV_BODY void iirGaussQuadHorizontalDKernel(xParamRange p, xRowSpan s) {
  horizontalPass<Unit16Samples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussQuadVerticalCKernel(xParamRange p, xRowSpan s) { verticalPass<4>(p, s); }
// A blurred 0.5 is stored as 16384.
QV_CPU_CLONES QV_BODY void iirGaussQuadBlendMaskKernel(xParamRange p, xRowSpan s) {
  finalPass<Unit8Samples, Mask16Samples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussRgb16HorizontalKernel(xParamRange p, xRowSpan s) {
  horizontalPass<Rgba16Samples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussRgb16FinalKernel(xParamRange p, xRowSpan s) {
  finalPass<Rgba16Samples, Rgba16Samples>(p, s);
}
QV_CPU_CLONES QV_BODY void iirGaussFloatHorizontalKernel(xParamRange p, xRowSpan s) {
  horizontalPass<FloatRgbaSamples>(p, s);
}
// An input of 0.5 is filtered as 32767, so a flat area returns slightly below 0.5.
QV_CPU_CLONES QV_BODY void iirGaussFloatFinalKernel(xParamRange p, xRowSpan s) {
  finalPass<FloatRgbaSamples, FloatRgbaSamples>(p, s);
}

}  // namespace parallelsdk::kernels
