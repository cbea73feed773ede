// Copyright Quorvane. All rights reserved.
#include "kernels/resample_kernels.h"

#include "kernels/body_support.h"
#include "kernels/cpu_clones.h"
#include "kernels/resample_passes.h"

namespace parallelsdk::kernels {
namespace {

// Taking the filter as its only parameter lets downBody hand the same filter to the taps and to
// the store's rounding: 99.6 is stored as 100 after area filtering but as 99 after linear.
template <class Filter>
using Gray8Rows = PixelRows<std::uint8_t, float, gray8From<Filter>>;
template <class Filter>
using Rgb8Rows = PixelRows<Rgb8Pixel, const Float4&, rgb8From<Filter>>;
template <class Filter>
using Byte4Rows = PixelRows<Byte4, const Float4&, bytesFrom<Filter>>;

}  // namespace

// The parameters are read in the order kStridedGatherSignature lists them: image, buffer,
// settings.
QV_CPU_CLONES QV_BODY void stridedGatherKernel(xParamRange params, xRowSpan span) {
  ParamReader reader(params);
  const TImageInfo image = reader.inImage();
  const TBufferInfo bytes = reader.outBuffer();
  const auto settings = reader.value<GatherSettings>();
  reader.finish();
  const auto* in = elements<const std::uint8_t>(image);
  auto* out = bytes.as<std::uint8_t>();
  if (in == nullptr || out == nullptr) return;
  // With stride 4, buffer byte 3 comes from image byte 12.
  forEachElement(span, [&](std::uint32_t m) { out[m] = gatheredByte(in, m, settings.stride); });
}

// Cubic overshoot survives in the float plane: samples 0, 255, 255, 0 give 318.75 midway, and only
// the pass down clamps it.
QV_CPU_CLONES QV_BODY void resample4Tap8Kernel(xParamRange p, xRowSpan s) {
  acrossBody<CubicFilter, float, std::uint8_t>(p, s);
}
QV_CPU_CLONES QV_BODY void resample4TapFloatKernel(xParamRange p, xRowSpan s) {
  downBody<CubicFilter, float, Gray8Rows>(p, s);
}
// At scale 4, column 1 averages samples 4 and 5 and leaves out 6 and 7.
QV_CPU_CLONES QV_BODY void areaDownscaleMonoKernel(xParamRange p, xRowSpan s) {
  acrossBody<AreaFilter, float, std::uint8_t>(p, s);
}
QV_CPU_CLONES QV_BODY void areaDownscaleGray8Kernel(xParamRange p, xRowSpan s) {
  downBody<AreaFilter, float, Gray8Rows>(p, s);
}
QV_CPU_CLONES QV_BODY void yccLinearToFloatKernel(xParamRange p, xRowSpan s) {
  acrossBody<LinearFilter, Float4, YccPixel>(p, s);
}
// Filtering stays in YCC through both passes; the store decodes to RGB last and drops the filtered
// alpha.
QV_CPU_CLONES QV_BODY void yccLinearToRgb8Kernel(xParamRange p, xRowSpan s) {
  downBody<LinearFilter, Float4, Rgb8Rows>(p, s);
}
QV_CPU_CLONES QV_BODY void yccAreaDownscaleKernel(xParamRange p, xRowSpan s) {
  acrossBody<AreaFilter, Float4, YccPixel>(p, s);
}
QV_CPU_CLONES QV_BODY void yccAreaDownscaleRgb8Kernel(xParamRange p, xRowSpan s) {
  downBody<AreaFilter, Float4, Rgb8Rows>(p, s);
}
// The byte store needs no clamp here, since area and linear weights are not negative and the mean
// stays within its samples' range.
QV_CPU_CLONES QV_BODY void areaResampleRgba8Kernel(xParamRange p, xRowSpan s) {
  downBody<AreaFilter, Float4, Byte4Rows>(p, s);
}
QV_CPU_CLONES QV_BODY void linearResampleRgba8Kernel(xParamRange p, xRowSpan s) {
  downBody<LinearFilter, Float4, Byte4Rows>(p, s);
}

}  // namespace parallelsdk::kernels
