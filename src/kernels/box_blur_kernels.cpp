// Copyright Quorvane. All rights reserved.
#include "kernels/box_blur_kernels.h"

#include "kernels/box_blur_pixels.h"

namespace parallelsdk::kernels {
namespace {

template <class In, class Out, class Settings>
QV_HD void blurRowTransposed(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo input = reader.inImage();
  const TImageInfo output = reader.outImage();
  const auto settings = reader.value<Settings>();
  reader.finish();
  boxBlurRowTransposed<In, Out>(input, output, span.row, boxBlurLanes(settings));
}

}  // namespace

QV_BODY void boxBlurRowsTransposed16Kernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box16Samples, Box16Samples, BoxBlurThresholdSettings>(p, s);
}
QV_BODY void boxBlurRowsTransposed8Kernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box8Samples, Box8Samples, BoxBlurThresholdSettings>(p, s);
}
QV_BODY void boxBlurRowsTransposed16BKernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box16Samples, Box16Samples, BoxBlurPerChannelSettings>(p, s);
}
QV_BODY void boxBlurRowsTransposed16CKernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box8Samples, Box16Samples, BoxBlurPerChannelSettings>(p, s);
}
QV_BODY void boxBlurRowsTransposed8BKernel(xParamRange p, xRowSpan s) {
  blurRowTransposed<Box16Samples, Box8Samples, BoxBlurPerChannelSettings>(p, s);
}

}  // namespace parallelsdk::kernels
