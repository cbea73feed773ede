// Copyright Quorvane. All rights reserved.
// Each body converts its row in one loop the compiler vectorises, compiled for several
// instruction sets (cpu_clones.h).
#include "kernels/conversion_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/host_format_pixels.h"

namespace parallelsdk::kernels {
namespace {

// (source, destination): pixel c of the launch row of the destination is Convert of
// pixel c of the same row of the source.
template <class In, class Out, Out (*Convert)(const In&)>
QV_HD void convertRow(xParamRange params, xRowSpan span) {
  const auto [source, target] = takeSourceAndTarget(params);
  // Source and destination use the same row index, so the image is neither flipped nor shifted.
  const In* in = source.row<In>(span.row);
  Out* out = target.row<Out>(span.row);
  // When either row is missing the call returns before any store, leaving the destination as it
  // was.
  if (in == nullptr || out == nullptr) return;
  // Columns are not checked against either image's width, so the launch must not be wider than the
  // narrower one. The type of out picks the storePixel overload: YccPixel goes through storeYcc,
  // Rgb8Pixel is plainly assigned.
  forEachColumnCounted(span, [&](std::int32_t c) { storePixel(out + c, Convert(in[c])); });
}

// Format fixes both the source pixel type and the hostToYcc instance, so the two cannot disagree;
// the destination is YccPixel whatever the format.
template <class Format>
QV_HD void yccFromHost(xParamRange params, xRowSpan span) {
  convertRow<typename Format::Pixel, YccPixel, hostToYcc<Format>>(params, span);
}

}  // namespace

QV_CPU_CLONES QV_BODY void floatToRgb8Kernel(xParamRange params, xRowSpan span) {
  convertRow<HostPixel<float>, Rgb8Pixel, floatToRgb8>(params, span);
}
// The YCC image is the source here, so the store is a plain Rgb8Pixel assignment.
QV_CPU_CLONES QV_BODY void yccToRgb8Kernel(xParamRange params, xRowSpan span) {
  convertRow<YccPixel, Rgb8Pixel, yccToRgb8>(params, span);
}

QV_CPU_CLONES QV_BODY void yccFromVuya8Kernel(xParamRange p, xRowSpan s) {
  yccFromHost<Vuya8Format>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromVuyaFloatKernel(xParamRange p, xRowSpan s) {
  yccFromHost<VuyaFloatFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromBgra8Kernel(xParamRange p, xRowSpan s) {
  yccFromHost<Bgra8Format>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromHalfKernel(xParamRange p, xRowSpan s) {
  yccFromHost<BgraHalfFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromBgraFloatKernel(xParamRange p, xRowSpan s) {
  yccFromHost<BgraFloatFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromRgba8Kernel(xParamRange p, xRowSpan s) {
  yccFromHost<Rgba8Format>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromHalfBKernel(xParamRange p, xRowSpan s) {
  yccFromHost<RgbaHalfFormat>(p, s);
}
// Runs the same conversion as yccFromHalfBKernel, since both name RgbaHalfFormat; a change to that
// format alters both bodies, while yccFromHalfKernel reads BgraHalfFormat.
QV_CPU_CLONES QV_BODY void yccFromHalfCKernel(xParamRange p, xRowSpan s) {
  yccFromHost<RgbaHalfFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromRgbaFloatKernel(xParamRange p, xRowSpan s) {
  yccFromHost<RgbaFloatFormat>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromArgb8Kernel(xParamRange p, xRowSpan s) {
  yccFromHost<Argb8Format>(p, s);
}
QV_CPU_CLONES QV_BODY void yccFromArgb15Kernel(xParamRange p, xRowSpan s) {
  yccFromHost<Argb15Format>(p, s);
}
// As in the other yccFrom bodies, the format argument is the only choice made here; row lookup and
// the null check stay in convertRow.
QV_CPU_CLONES QV_BODY void yccFromArgbFloatKernel(xParamRange p, xRowSpan s) {
  yccFromHost<ArgbFloatFormat>(p, s);
}

}  // namespace parallelsdk::kernels
