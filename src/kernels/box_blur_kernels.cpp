// Copyright Quorvane. All rights reserved.
// The row blurs run in the vector form of box_blur_rows.h, compiled for several
// instruction sets (cpu_clones.h).
#include "kernels/box_blur_kernels.h"

#include "kernels/box_blur_rows.h"
#include "kernels/cpu_clones.h"

namespace parallelsdk::kernels {
namespace {

// Each call blurs one whole input row into the output column of the same index; the span supplies
// the row number and its column bounds are not read. The five entry points differ only in sample
// depths and settings block, and boxBlurLanes brings both blocks to one form for the shared row
// blur.
template <class In, class Out, class Settings>
QV_HD void blurRowTransposed(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto settings = reader.value<Settings>();
  reader.finish();
  boxBlurRow<In, Out>(input, output, span.row, boxBlurLanes(settings));
}

}  // namespace

QV_CPU_CLONES QV_BODY void boxBlurRowsTransposed16Kernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box16Samples, Box16Samples, BoxBlurThresholdSettings>(p, s);
}
QV_CPU_CLONES QV_BODY void boxBlurRowsTransposed8Kernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box8Samples, Box8Samples, BoxBlurThresholdSettings>(p, s);
}
QV_CPU_CLONES QV_BODY void boxBlurRowsTransposed16BKernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box16Samples, Box16Samples, BoxBlurPerChannelSettings>(p, s);
}
// 8-bit samples are widened by 256, so at radius 0 a 255 is stored as 65280, not 65535.
QV_CPU_CLONES QV_BODY void boxBlurRowsTransposed16CKernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box8Samples, Box16Samples, BoxBlurPerChannelSettings>(p, s);
}
// Keeps the high byte of the rounded average: 511 becomes 1.
QV_CPU_CLONES QV_BODY void boxBlurRowsTransposed8BKernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box16Samples, Box8Samples, BoxBlurPerChannelSettings>(p, s);
}

}  // namespace parallelsdk::kernels
