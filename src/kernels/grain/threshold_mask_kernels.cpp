// Copyright Quorvane. All rights reserved.
#include "kernels/grain/threshold_mask_kernels.h"

#include "kernels/body_support.h"
#include "kernels/grain/threshold_mask_pixels.h"
#include "kernels/scalar_math.h"

namespace hx::kernels {
namespace {

using parallelsdk::ParamReader;
using parallelsdk::TImageInfo;

// (source, mask, settings): each mask pixel is Mask, made once per row from the settings,
// of the source pixel in the same place.
template <class Mask>
QV_HD void thresholdBody(xParamRange params, xRowSpan span) {
  // The reads must keep the signatures' order: source, mask, then settings.
  ParamReader reader(params);
  const TImageInfo source = reader.inImage();
  const TImageInfo target = reader.outImage();
  // Threshold 0, which a block of the wrong size also gives, does not blank the luma mask: black's
  // luma 0 reaches it and turns on, while the float mask leaves a first channel of 0 off.
  const Mask mask(reader.value<typename Mask::Settings>());
  reader.finish();
  const auto* in = source.row<typename Mask::Pixel>(span.row);
  auto* out = target.row<MaskPixel>(span.row);
  if (in == nullptr || out == nullptr) return;
  // The narrower image bounds the row, so mask columns beyond the source's width keep their old
  // contents.
  pk::forEachColumnCounted(
      pk::columnsBelow(span, pk::minInt(source.desc.width, target.desc.width)),
      [&](std::int32_t c) { out[c] = mask(in[c]); });
}

// Format fixes both the pixel type the row is read as and the rule that leads to its luma.
template <class Format>
QV_HD void lumaThresholdBody(xParamRange params, xRowSpan span) {
  thresholdBody<LumaThresholdMask<Format>>(params, span);
}

}  // namespace

// The comparison is strict, so 0.5 against a threshold of 0.5 gives 0, and so does a NaN.
QV_BODY void floatThresholdMaskKernel(xParamRange p, xRowSpan s) {
  thresholdBody<FloatThresholdMask>(p, s);
}

// Luma is formed from the decoded RGB, not taken straight from the stored Y.
QV_BODY void lumaThresholdMaskKernel_Vuya8(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::Vuya8Format>(p, s);
}
QV_BODY void lumaThresholdMaskKernel_VuyaF32(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::VuyaFloatFormat>(p, s);
}
QV_BODY void lumaThresholdMaskKernel_Bgra8(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::Bgra8Format>(p, s);
}
QV_BODY void lumaThresholdMaskKernel_BgraF16(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::BgraHalfFormat>(p, s);
}
QV_BODY void lumaThresholdMaskKernel_BgraF32(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::BgraFloatFormat>(p, s);
}
QV_BODY void lumaThresholdMaskKernel_Rgba8(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::Rgba8Format>(p, s);
}
// Unlike BgraF16, channels are not limited here: white at 2.0 scales to 131070 and can still pass
// threshold 192 (luma 65974), which limited white at 43983 cannot.
QV_BODY void lumaThresholdMaskKernel_RgbaF16a(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::RgbaHalfFormat>(p, s);
}
QV_BODY void lumaThresholdMaskKernel_RgbaF32(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::RgbaFloatFormat>(p, s);
}
QV_BODY void lumaThresholdMaskKernel_Argb8(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::Argb8Format>(p, s);
}
// Full scale is 32768, so a word of 16384 counts as 32767; words above 32768 are not limited.
QV_BODY void lumaThresholdMaskKernel_Argb16(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::Argb15Format>(p, s);
}
QV_BODY void lumaThresholdMaskKernel_ArgbF32(xParamRange p, xRowSpan s) {
  lumaThresholdBody<pk::ArgbFloatFormat>(p, s);
}

}  // namespace hx::kernels
